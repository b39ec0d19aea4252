#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <wx/init.h>
#include <wx/log.h>

namespace
{

class DiscardingLog : public wxLog
{
protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override {}
};

} // namespace

void InitFuzzEnvironment()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static wxInitializer initializer;
    // Every rejected input logs an error; printing millions of them only slows the run down.
    delete wxLog::SetActiveTarget(new DiscardingLog);
}

const wxString& WriteScratchFile(const uint8_t* data, size_t size, const char* suffix)
{
    // One file per process and suffix, so parallel fuzzing jobs do not share it.
    static wxString path;
    const std::string name = "/tmp/lumora-fuzz-" + std::to_string(getpid()) + suffix;
    path = wxString::FromUTF8(name.c_str());
    if (FILE* f = std::fopen(name.c_str(), "wb"))
    {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}
