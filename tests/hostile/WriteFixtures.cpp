// Writes the hostile picture fixtures into a folder, for the shell tests:
//   lumora_hostile_fixtures DIR
// or one PNG of one colour and any shape (ImageMagick refuses sides beyond its own limits):
//   lumora_hostile_fixtures --solid WxH RRGGBB FILE
#include <cstdint>
#include <cstdio>
#include <string>
#include <wx/ffile.h>
#include <wx/image.h>
#include <wx/init.h>
#include <zlib.h>

#include "tests/hostile/HostileFixtures.h"

namespace
{

void AppendBe32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

void AppendChunk(std::string& out, const char* type, const std::string& data)
{
    AppendBe32(out, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    AppendBe32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                static_cast<uInt>(body.size()))));
}

// Written by hand: the framework's writer, like libpng's defaults, refuses a side beyond a million.
int WriteSolid(const char* size, const char* colour, const char* path)
{
    unsigned width = 0, height = 0, rgb = 0;
    if (std::sscanf(size, "%ux%u", &width, &height) != 2 || width == 0 || height == 0 ||
        std::sscanf(colour, "%6x", &rgb) != 1)
        return 2;
    std::string raw;
    raw.reserve((static_cast<size_t>(width) * 3 + 1) * height);
    for (unsigned y = 0; y < height; ++y)
    {
        raw += '\0'; // no filter
        for (unsigned x = 0; x < width; ++x)
        {
            raw += static_cast<char>((rgb >> 16) & 0xFF);
            raw += static_cast<char>((rgb >> 8) & 0xFF);
            raw += static_cast<char>(rgb & 0xFF);
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
                 reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size())) != Z_OK)
        return 1;
    packed.resize(packedSize);
    std::string header;
    AppendBe32(header, width);
    AppendBe32(header, height);
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, no interlacing
    std::string png("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", std::string());
    wxFFile out(wxString::FromUTF8(path), "wb");
    return out.IsOpened() && out.Write(png.data(), png.size()) == png.size() ? 0 : 1;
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
