// The configuration program's save path (Settings::Load, the setters, Settings::Save) run over and
// over, for the settings race test. Each save gives Interval, Background and HQResampling new values;
// when the stop file appears it prints what its last save wrote and how many saves it made.
//   lumora_settings_saver STOP_FILE
#include <cstdio>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>

#include "storage/AppIdentity.h"
#include "storage/Settings.h"

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk() || argc != 2)
    {
        std::fprintf(stderr, "usage: lumora_settings_saver STOP_FILE\n");
        return 2;
    }
    // The store is named after the application, as in the configuration program.
    SetAppIdentity();
    wxLog::SetLogLevel(wxLOG_Info);
    const wxString stopFile = wxString::FromUTF8(argv[1]);
    int saves = 0;
    Settings last;
    do
    {
        Settings settings;
        const Result loaded = settings.Load();
        ++saves;
        settings.SetInterval(1 + saves % 60);
        settings.SetBackground(wxString::Format("#%06X", saves * 2654435 % 0x1000000));
        settings.SetHQResampling(saves % 2 == 0);
        const Result saved = settings.Save();
        if (!loaded || !saved)
        {
            std::fprintf(stderr, "%s\n",
                         static_cast<const char*>((loaded ? saved : loaded).GetMessage().utf8_str()));
            return 1;
        }
        last = settings;
        if (saves == 1)
        {
            std::printf("saving\n");
            std::fflush(stdout);
        }
    } while (!wxFileExists(stopFile));
    std::printf("Interval=%d\nBackground=%s\nHQResampling=%d\nsaves=%d\n", last.GetInterval(),
                static_cast<const char*>(last.GetBackground().utf8_str()), last.GetHQResampling() ? 1 : 0,
                saves);
    return 0;
}
