// Writes the hostile picture fixtures into a folder, for the shell tests:
//   lumora_hostile_fixtures DIR
#include <cstdio>
#include <wx/ffile.h>
#include <wx/image.h>
#include <wx/init.h>

#include "tests/hostile/HostileFixtures.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    wxInitializer init;
    wxInitAllImageHandlers();
    const wxString dir = wxString::FromUTF8(argv[1]);
    for (const HostileFixture& f : MakeHostileFixtures())
    {
        const char* outcome = f.m_outcome == Outcome::Loads     ? "loads"
                              : f.m_outcome == Outcome::Refused ? "refused"
                                                                : "either";
        wxFFile out(dir + "/" + wxString::FromUTF8(f.m_name.c_str()), "wb");
        if (!out.IsOpened() || out.Write(f.m_bytes.data(), f.m_bytes.size()) != f.m_bytes.size())
            return 1;
        std::printf("%s %s\n", f.m_name.c_str(), outcome);
    }
    return 0;
}
