// The library's tests need the framework's windows, so they run as an application on the display.
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/resource.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include "tests/library/LibraryTestSupport.h"

namespace
{

// A failed framework assertion is a test failure, never a dialog that blocks the run.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "wx assertion " << cond.utf8_str().data() << " in "
                                                 << func.utf8_str().data() << ": " << msg.utf8_str().data();
}

class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

} // namespace

TempTree::TempTree()
{
    char pattern[] = "/tmp/lumora-library-test.XXXXXX";
    m_root = wxString::FromUTF8(mkdtemp(pattern));
    setenv("XDG_CONFIG_HOME", Path("config").utf8_str().data(), 1);
    setenv("XDG_DATA_HOME", Path("data").utf8_str().data(), 1);
}

TempTree::~TempTree()
{
    // Undo read-only folders a test left behind before removing everything.
    const std::string root(m_root.utf8_str().data());
    const int rc = std::system(("chmod -R u+w '" + root + "' && rm -rf '" + root + "'").c_str());
    (void)rc;
}

wxString TempTree::Path(const wxString& relative) const
{
    return relative.empty() ? m_root : m_root + "/" + relative;
}

void TempTree::Folder(const wxString& relative) const
{
    wxFileName::Mkdir(Path(relative), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
}

void TempTree::File(const wxString& relative, const std::string& bytes) const
{
    const wxString path = Path(relative);
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    Write(path, bytes);
}

std::string TempTree::Read(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempTree::Write(const wxString& path, const std::string& bytes)
{
    std::ofstream(path.fn_str(), std::ios::binary) << bytes;
}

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
    if (m_answers.empty())
        return wxID_OK;
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

ControlsFrame::ControlsFrame()
    : wxFrame(nullptr, wxID_ANY, "library test", wxDefaultPosition, wxSize(780, 550))
{
    m_statusBar = CreateStatusBar(2);
    m_lvFolders = new wxListView(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    m_lvFolders->InsertColumn(0, "Folders", wxLIST_FORMAT_LEFT, 165);
    m_lvFolders->InsertColumn(1, "Files", wxLIST_FORMAT_RIGHT, 70);
    m_lvFolders->InsertColumn(2, "Subfolders", wxLIST_FORMAT_CENTRE, 70);
    m_lbxFiles = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    m_bmpPreview = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxSize(160, 120),
                                      wxSTATIC_BORDER);
    m_lblCounter = new wxStaticText(this, wxID_ANY, "0 / 0", wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_CENTRE | wxST_NO_AUTORESIZE);
    wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_lvFolders, 1, wxEXPAND);
    sizer->Add(m_bmpPreview, 0);
    sizer->Add(m_lblCounter, 0);
    sizer->Add(m_lbxFiles, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();
}

FileSizeLimit::FileSizeLimit(unsigned long limit)
{
    // The write then fails with EFBIG instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit current{};
    getrlimit(RLIMIT_FSIZE, &current);
    m_previous = current.rlim_cur;
    current.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &current);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit current{};
    getrlimit(RLIMIT_FSIZE, &current);
    current.rlim_cur = m_previous;
    setrlimit(RLIMIT_FSIZE, &current);
}

void Pump()
{
    for (int i = 0; i < 5; ++i)
        wxTheApp->Yield(true);
}

void WritePicture(const wxString& path, int width, int height)
{
    wxImage picture(width, height);
    picture.SetRGB(wxRect(0, 0, width, height), 200, 30, 30);
    ASSERT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG));
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Nothing a test does may reach the real home, not even before its own temporary tree exists.
    char pattern[] = "/tmp/lumora-library-home.XXXXXX";
    const std::string home = mkdtemp(pattern);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("NO_AT_BRIDGE", "1", 1);

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    wxTheApp->SetAppName("Lumora");
    wxTheApp->SetVendorName("Tandrel");
    wxInitAllImageHandlers();
    wxSetAssertHandler(FailOnAssert);
    // The managers' trace lines would bury the test output.
    wxLog::SetLogLevel(wxLOG_Info);
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    const int rc = std::system(("rm -rf '" + home + "'").c_str());
    (void)rc;
    return result;
}
