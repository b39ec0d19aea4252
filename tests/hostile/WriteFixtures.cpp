// Writes the hostile picture fixtures into a folder, for the shell tests:
//   lumora_hostile_fixtures DIR
// or one PNG of one colour and any shape (ImageMagick refuses sides beyond its own limits):
//   lumora_hostile_fixtures --solid WxH RRGGBB FILE
#include <cstdio>
#include <string>
#include <wx/ffile.h>
#include <wx/image.h>
#include <wx/init.h>

#include "tests/hostile/HostileFixtures.h"

namespace
{

int WriteSolid(const char* size, const char* colour, const char* path)
{
    int width = 0, height = 0;
    unsigned rgb = 0;
    if (std::sscanf(size, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0 ||
        std::sscanf(colour, "%6x", &rgb) != 1)
        return 2;
    wxImage image(width, height, false);
    if (!image.IsOk())
        return 1;
    image.SetRGB(wxRect(0, 0, width, height), (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && !(argc == 5 && std::string(argv[1]) == "--solid"))
    {
        std::fprintf(stderr, "usage: %s DIR | --solid WxH RRGGBB FILE\n", argv[0]);
        return 2;
    }
    wxInitializer init;
    wxInitAllImageHandlers();
    if (argc == 5)
        return WriteSolid(argv[2], argv[3], argv[4]);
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
