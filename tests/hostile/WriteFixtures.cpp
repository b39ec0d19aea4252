// Writes the hostile picture fixtures into a folder, for the shell tests:
//   lumora_hostile_fixtures DIR
// or one PNG of one colour and any shape (ImageMagick refuses sides beyond its own limits):
//   lumora_hostile_fixtures --solid WxH RRGGBB FILE [rgba16]
#include <algorithm>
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

// Written by hand and compressed as it goes: the framework's writer, like libpng's defaults, refuses
// a side beyond a million, and a line at the pixel limit is 750 MB of rows (2 GB at 16 bits with
// alpha) that squeeze into a few hundred kilobytes. With rgba16, 16 bits a sample and opaque alpha.
int WriteSolid(const char* size, const char* colour, const char* path, bool rgba16)
{
    unsigned width = 0, height = 0, rgb = 0;
    if (std::sscanf(size, "%ux%u", &width, &height) != 2 || width == 0 || height == 0 ||
        std::sscanf(colour, "%6x", &rgb) != 1)
        return 2;
    std::string pixel;
    for (int shift : {16, 8, 0})
    {
        pixel += static_cast<char>((rgb >> shift) & 0xFF);
        if (rgba16)
            pixel += pixel.back();
    }
    if (rgba16)
        pixel += std::string(2, '\xff');
    std::string run;
    for (int i = 0; i < 65536; ++i)
        run += pixel;
    std::string header;
    AppendBe32(header, width);
    AppendBe32(header, height);
    header += rgba16 ? std::string("\x10\x06\x00\x00\x00", 5) : std::string("\x08\x02\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header);
    z_stream zip{};
    if (deflateInit(&zip, Z_BEST_SPEED) != Z_OK)
        return 1;
    std::string out(1 << 20, '\0');
    // Feeds bytes through the compressor, each full output buffer becoming one IDAT chunk.
    const auto feed = [&](const char* bytes, size_t count, int flush)
    {
        zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
        zip.avail_in = static_cast<uInt>(count);
        do
        {
            zip.next_out = reinterpret_cast<Bytef*>(&out[0]);
            zip.avail_out = static_cast<uInt>(out.size());
            deflate(&zip, flush);
            const size_t made = out.size() - zip.avail_out;
            if (made > 0)
                AppendChunk(png, "IDAT", out.substr(0, made));
        } while (zip.avail_out == 0 || (flush == Z_FINISH && zip.avail_in > 0));
    };
    for (unsigned y = 0; y < height; ++y)
    {
        feed("", 1, Z_NO_FLUSH); // no filter
        for (unsigned long long left = width; left > 0;)
        {
            const unsigned long long count = std::min<unsigned long long>(left, 65536);
            feed(run.data(), count * pixel.size(), Z_NO_FLUSH);
            left -= count;
        }
    }
    feed("", 0, Z_FINISH);
    deflateEnd(&zip);
    AppendChunk(png, "IEND", std::string());
    wxFFile file(wxString::FromUTF8(path), "wb");
    return file.IsOpened() && file.Write(png.data(), png.size()) == png.size() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool solid = (argc == 5 || argc == 6) && std::string(argv[1]) == "--solid";
    if (argc != 2 && !solid)
    {
        std::fprintf(stderr, "usage: %s DIR | --solid WxH RRGGBB FILE [rgba16]\n", argv[0]);
        return 2;
    }
    wxInitializer init;
    wxInitAllImageHandlers();
    if (solid)
        return WriteSolid(argv[2], argv[3], argv[4], argc == 6 && std::string(argv[5]) == "rgba16");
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
