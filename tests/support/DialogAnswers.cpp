/*
 * Keeps modal dialogs from opening: while the hook is registered, Enter records each dialog and
 * returns the next queued answer as its result.
 */
#include "tests/support/DialogAnswers.h"

#include <wx/msgdlg.h>

namespace testing_support
{

DialogAnswers::DialogAnswers(std::deque<int> answers) : m_answers(std::move(answers))
{
    Register();
}

DialogAnswers::~DialogAnswers()
{
    Unregister();
}

int DialogAnswers::Enter(wxDialog* dialog)
{
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
    {
        m_messages.push_back(box->GetMessage());
        m_captions.push_back(box->GetTitle());
        m_styles.push_back(box->GetMessageDialogStyle());
    }
    else
        m_messages.push_back(dialog->GetTitle());
    // An answer of wxID_NONE would tell the framework to show the dialog after all.
    if (m_answers.empty())
        return wxID_OK;
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

} // namespace testing_support
