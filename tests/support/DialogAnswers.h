// Answers for the modal dialogs a test makes the code show, so that no dialog waits for a person.
#pragma once

#include <deque>
#include <vector>
#include <wx/modalhook.h>
#include <wx/string.h>

namespace testing_support
{

/// Answers the modal dialogs shown while it exists, in order (OK once the answers run out), and
/// records the message, caption and style of each message box.
class DialogAnswers : public wxModalDialogHook
{
public:
    explicit DialogAnswers(std::deque<int> answers = {});
    ~DialogAnswers() override;
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    std::vector<wxString> m_messages;
    std::vector<wxString> m_captions;
    std::vector<long> m_styles;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    std::deque<int> m_answers;
};

} // namespace testing_support
