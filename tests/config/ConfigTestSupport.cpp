#include "ConfigTestSupport.h"

#include <cstdlib>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/arrstr.h>
#include <wx/utils.h>

#include "core/AppIdentity.h"
#include "core/platform/SettingsStore.h"

void Pump(int milliseconds)
{
    const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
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
    if (m_toolBar->FindById(id)->CanBeToggled())
        event.SetInt(m_toolBar->GetToolState(id));
    ProcessWindowEvent(event);
}

void ProbeFrame::Click(wxButton* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

void ConfigTest::SetUp()
{
    char pattern[] = "/tmp/lumora-config-test.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_root = pattern;
    const wxString home = m_root + "/home";
    wxSetEnv("HOME", home);
    wxSetEnv("XDG_CONFIG_HOME", home + "/.config");
    wxSetEnv("XDG_DATA_HOME", home + "/.local/share");
    wxSetEnv("XDG_RUNTIME_DIR", m_root + "/run");
    wxSetEnv("LUMORA_STANDIN_LOG", m_root + "/started.log");
    // The shared display's desktop is not ours to change.
    wxSetEnv("LUMORA_DESKTOP_BACKEND", "none");
    for (const wxString& dir : {home + "/.config", home + "/.local/share", m_root + "/run"})
        wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
    m_dataDir = GetDataDir();
    wxFileName::Mkdir(m_dataDir, 0777, wxPATH_MKDIR_FULL);

    m_log = new CaptureLog;
    m_oldLog = wxLog::SetActiveTarget(m_log);
}

void ConfigTest::TearDown()
{
    DiscardWindow();
    wxLog::SetActiveTarget(m_oldLog);
    delete m_log;
    if (!m_root.empty() && std::getenv("LUMORA_KEEP_TMP") == nullptr)
        wxFileName::Rmdir(m_root, wxPATH_RMDIR_RECURSIVE);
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
    m_frame->Destroy();
    m_frame = nullptr;
    Pump();
}

void ConfigTest::CloseWindow()
{
    ASSERT_NE(nullptr, m_frame);
    m_frame->Close();
    m_frame = nullptr;
    Pump();
}

void ConfigTest::StoreValue(const wxString& key, const wxString& value)
{
    platform::OpenSettingsStore(kAppName, kVendorName)->Write(key, value);
}

void ConfigTest::StoreValue(const wxString& key, long value)
{
    platform::OpenSettingsStore(kAppName, kVendorName)->Write(key, value);
}

bool ConfigTest::ReadStored(const wxString& key, wxString& value)
{
    return platform::OpenSettingsStore(kAppName, kVendorName)->Read(key, &value);
}

long ConfigTest::ReadStoredLong(const wxString& key)
{
    long value = -12345;
    platform::OpenSettingsStore(kAppName, kVendorName)->Read(key, &value);
    return value;
}

std::vector<wxString> ConfigTest::StandinLines(size_t count)
{
    std::vector<wxString> lines;
    const wxString path = m_root + "/started.log";
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        lines.clear();
        wxString text;
        wxFFile file;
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
