/*
 * Gives the window tests a private home, a window to drive and ways to wait for results. SetUp
 * creates the home, then the environment overrides, then the log capture, and TearDown takes them
 * away in reverse after the window. Clicks are sent as hand-made events, and Pump runs what they
 * leave pending. Programs started by a test are observed through a log file in the private home.
 */
#include "ConfigTestSupport.h"

#include <cstdlib>
#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "storage/AppIdentity.h"

void Pump(int milliseconds)
{
    const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
    // The loop body runs before the time is checked, so even a wait of zero handles events once.
    do
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxYield();
        wxMilliSleep(5);
    } while (wxGetLocalTimeMillis() < end);
}

void ProbeFrame::ClickTool(int id)
{
    wxCommandEvent event(wxEVT_TOOL, id);
    event.SetEventObject(m_toolBar);
    // The id must belong to this tool bar, as the found tool is used directly. A check tool's
    // event carries its current state; nothing is toggled here, so a test sets the state first.
    if (m_toolBar->FindById(id)->CanBeToggled())
        event.SetInt(m_toolBar->GetToolState(id));
    ProcessWindowEvent(event);
}

void ProbeFrame::Click(wxButton* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    // Command events travel up through the parents, so a handler bound on the frame is reached
    // too.
    button->ProcessWindowEvent(event);
}

void ConfigTest::SetUp()
{
    // The home comes first because the paths below are taken from it.
    m_home = std::make_unique<testing_support::TempHome>();
    m_root = m_home->PathWx();
    m_env.push_back(
        std::make_unique<testing_support::ScopedEnv>("LUMORA_STANDIN_LOG", m_home->Path("started.log")));
    // The shared display's desktop is not ours to change.
    m_env.push_back(std::make_unique<testing_support::ScopedEnv>("LUMORA_DESKTOP_BACKEND", "none"));
    m_dataDir = GetDataDir();
    wxFileName::Mkdir(m_dataDir, 0777, wxPATH_MKDIR_FULL);
    m_log = std::make_unique<testing_support::CaptureLog>();
}

void ConfigTest::TearDown()
{
    // The window goes first, while the settings, environment and home it works with still exist.
    DiscardWindow();
    m_log.reset();
    m_env.clear();
    m_home.reset();
}

ProbeFrame* ConfigTest::OpenWindow()
{
    m_frame = new ProbeFrame(nullptr, m_dataDir);
    m_frame->Show();
    Pump();
    return m_frame;
}

void ConfigTest::DiscardWindow()
{
    if (m_frame == nullptr)
        return;
    // Destroy only schedules the deletion of a frame; Pump lets it happen before the home is
    // removed.
    m_frame->Destroy();
    m_frame = nullptr;
    Pump();
}

void ConfigTest::CloseWindow()
{
    ASSERT_NE(nullptr, m_frame);
    m_frame->Close();
    // Forgetting the frame keeps TearDown from destroying it a second time.
    m_frame = nullptr;
    Pump();
}

void ConfigTest::StoreValue(const char* key, const wxString& value)
{
    testing_support::StoreSetting(key, value);
}

void ConfigTest::StoreValue(const char* key, long value)
{
    testing_support::StoreSetting(key, value);
}

bool ConfigTest::ReadStored(const char* key, wxString& value)
{
    const std::optional<wxString> stored = testing_support::StoredSetting(key);
    if (stored)
        value = *stored;
    return stored.has_value();
}

long ConfigTest::ReadStoredLong(const char* key)
{
    // This value comes back when nothing is stored, which keeps a missing entry apart from a
    // stored 0.
    long value = -12345;
    const std::optional<wxString> stored = testing_support::StoredSetting(key);
    if (stored)
        stored->ToLong(&value);
    return value;
}

std::vector<wxString> ConfigTest::StandinLines(size_t count)
{
    std::vector<wxString> lines;
    const wxString path = m_root + "/started.log";
    // 100 tries of 50 ms make up the five seconds. Running out is no failure here: the lines found
    // so far are returned and the caller checks them.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // The whole file is read again on each try, so lines from the last try must go or they
        // would count twice.
        lines.clear();
        wxString text;
        wxFFile file;
        // The '\0' turns off wxSplit's escape character, so backslashes in a line are kept.
        if (wxFileExists(path) && file.Open(path) && file.ReadAll(&text))
            for (const wxString& line : wxSplit(text, '\n', '\0'))
                if (!line.empty())
                    lines.push_back(line);
        if (lines.size() >= count)
            break;
        Pump(50);
    }
    return lines;
}

wxString ConfigTest::MakeFolder(const wxString& name, const std::vector<wxString>& files)
{
    const wxString folder = m_root + "/pictures/" + name;
    wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
    for (const wxString& file : files)
    {
        const wxString path = folder + "/" + file;
        if (file.EndsWith(".png"))
        {
            wxImage picture(64, 48);
            picture.SetRGB(wxRect(0, 0, 64, 48), 40, 120, 200);
            picture.SaveFile(path, wxBITMAP_TYPE_PNG);
        }
        else
        {
            wxFFile(path, "w").Close();
        }
    }
    return folder;
}

void ConfigTest::WriteDataFile(const wxString& name, const std::vector<wxString>& lines)
{
    wxFFile file(m_dataDir + "/" + name, "w");
    for (const wxString& line : lines)
        file.Write(line + "\r\n");
}
