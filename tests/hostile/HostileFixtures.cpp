#include "tests/hostile/HostileFixtures.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <wx/image.h>
#include <wx/mstream.h>

namespace
{

void AppendLe16(std::string& s, unsigned v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

void AppendLe32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xFF);
}

void AppendBe32(std::string& s, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        s += char((v >> (8 * i)) & 0xFF);
}

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
    {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string PngChunk(const std::string& type, const std::string& data)
{
    std::string chunk;
    AppendBe32(chunk, uint32_t(data.size()));
    chunk += type + data;
    AppendBe32(chunk, Crc32(type + data));
    return chunk;
}

// A PNG whose header declares the size, with a checksum that is right, so only the size is hostile.
// 8-bit RGB unless told otherwise.
std::string PngDeclaring(uint32_t width, uint32_t height, char depth = 8, char colourType = 2)
{
    std::string ihdr;
    AppendBe32(ihdr, width);
    AppendBe32(ihdr, height);
    ihdr += depth;
    ihdr += colourType;
    ihdr += std::string("\x00\x00\x00", 3);
    // zlib stream of 64 zero bytes
    const std::string idat("\x78\x9c\x63\x60\x20\x0b\x00\x00\x00\x40\x00\x01", 12);
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", idat) +
           PngChunk("IEND", "");
}

// One-frame GIF: logical screen, global palette of two colours, one image descriptor and its data.
std::string GifDeclaring(unsigned screenW, unsigned screenH, unsigned frameW, unsigned frameH,
                         int codeSize = 2, int frames = 1)
{
    std::string g = "GIF89a";
    AppendLe16(g, screenW);
    AppendLe16(g, screenH);
    g += std::string("\x80\x00\x00", 3);
    g += std::string("\x00\x00\x00\xff\xff\xff", 6);
    for (int f = 0; f < frames; ++f)
    {
        g += ',';
        AppendLe16(g, 0);
        AppendLe16(g, 0);
        AppendLe16(g, frameW);
        AppendLe16(g, frameH);
        g += '\0';
        g += char(codeSize);
        // a sub-block of LZW data, then the block terminator
        g += std::string("\x06\xff\xaa\x55\xff\x00\xff", 7);
        g += '\0';
    }
    g += ';';
    return g;
}

std::string BmpDeclaring(int32_t width, int32_t height)
{
    std::string b = "BM";
    AppendLe32(b, 54 + 16);
    AppendLe32(b, 0);
    AppendLe32(b, 54);
    AppendLe32(b, 40);
    AppendLe32(b, uint32_t(width));
    AppendLe32(b, uint32_t(height));
    AppendLe16(b, 1);
    AppendLe16(b, 24);
    for (int i = 0; i < 6; ++i)
        AppendLe32(b, 0);
    b += std::string(16, '\x7f');
    return b;
}

// The valid JPEG with its frame header (baseline SOF0, or SOF2 to claim progressive) rewritten.
std::string JpegDeclaring(unsigned width, unsigned height, bool progressive)
{
    std::string j = MakeValidPicture("jpg");
    const size_t sof = j.find("\xff\xc0");
    if (sof == std::string::npos)
        throw std::runtime_error("no SOF0 marker in the JPEG writer's output");
    if (progressive)
        j[sof + 1] = char(0xC2);
    // marker, length (2), precision (1), then height and width, big-endian
    j[sof + 5] = char(height >> 8);
    j[sof + 6] = char(height & 0xFF);
    j[sof + 7] = char(width >> 8);
    j[sof + 8] = char(width & 0xFF);
    return j;
}

uint32_t Byte(const std::string& bytes, size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

std::string JpegSegment(unsigned marker, const std::string& body)
{
    std::string segment{'\xff', char(marker), char((body.size() + 2) >> 8), char((body.size() + 2) & 0xFF)};
    return segment + body;
}

// Entropy-coded data from a string of '0' and '1': the last byte padded with ones, every 0xFF
// followed by the zero that marks it as data.
std::string EntropyBytes(const std::string& bits)
{
    std::string bytes;
    for (size_t at = 0; at < bits.size(); at += 8)
    {
        unsigned byte = 0;
        for (size_t i = 0; i < 8; ++i)
            byte = byte << 1 | (at + i < bits.size() ? unsigned(bits[at + i] == '1') : 1u);
        bytes += char(byte);
        if (byte == 0xFF)
            bytes += '\0';
    }
    return bytes;
}

// A JPEG of one grey component or three full-size ones, with a quantisation table of ones and two
// Huffman tables of one code each, the bit 0: the DC difference 0, and acSymbol for the AC coefficients
// (0x00, the end of the block, for a sequential picture; 0xE0, a run of at least 16384 empty blocks
// with 14 bits more, for a progressive one).
std::string JpegWith(unsigned frameMarker, unsigned width, unsigned height, int components, char acSymbol,
                     const std::string& scans)
{
    std::string frame{
        8, char(height >> 8), char(height & 0xFF), char(width >> 8), char(width & 0xFF), char(components)};
    for (int c = 1; c <= components; ++c)
        frame += std::string{char(c), '\x11', '\0'};
    const std::string oneCode = std::string(1, '\x01') + std::string(15, '\0');
    return std::string("\xff\xd8", 2) + JpegSegment(0xDB, std::string(1, '\0') + std::string(64, '\x01')) +
           JpegSegment(frameMarker, frame) + JpegSegment(0xC4, std::string(1, '\x00') + oneCode + '\0') +
           JpegSegment(0xC4, std::string(1, '\x10') + oneCode + acSymbol) + scans +
           std::string("\xff\xd9", 2);
}

// A scan of all components holding nothing but the DC difference 0 of every block.
std::string JpegDcScan(int components, size_t blocks)
{
    std::string header(1, char(components));
    for (int c = 1; c <= components; ++c)
        header += std::string{char(c), '\0'};
    header += std::string("\x00\x00\x00", 3);
    return JpegSegment(0xDA, header) + EntropyBytes(std::string(blocks * components, '0'));
}

// A progressive AC scan of one component whose data is only runs of empty blocks, as many as it has.
std::string JpegEmptyAcScan(int component, int first, int last, int high, int low, size_t blocks)
{
    std::string bits;
    for (size_t done = 0; done < blocks; done += 32767)
        bits += "0" + std::string(14, '1'); // a run of 32767 blocks, more than are left at the end
    return JpegSegment(
               0xDA, std::string{1, char(component), '\0', char(first), char(last), char(high << 4 | low)}) +
           EntropyBytes(bits);
}

// A progressive JPEG of 8000 x 8000 grey pixels made of thousands of scans that hold nothing but runs
// of empty blocks: about 190 KB that once took a minute of one core. With validOrder, a DC scan and
// then every refinement in the order the standard allows, 883 scans; otherwise thousands of
// refinements of the first coefficient that no first scan came before.
std::string JpegScanFlood(bool validOrder)
{
    const size_t blocks = 1000 * 1000;
    std::string scans;
    if (validOrder)
    {
        scans = JpegDcScan(1, blocks);
        for (int coefficient = 1; coefficient < 64; ++coefficient)
            for (int low = 13; low >= 0; --low)
                scans += JpegEmptyAcScan(1, coefficient, coefficient, low == 13 ? 0 : low + 1, low, blocks);
    }
    else
    {
        for (int i = 0; i < 2800; ++i)
            scans += JpegEmptyAcScan(1, 1, 1, 1, 0, blocks);
    }
    return JpegWith(0xC2, 8000, 8000, 1, '\xe0', scans);
}

// The valid JPEG cut three quarters into its coded data: its first rows are all there.
std::string JpegCutAfterItsFirstRows()
{
    const std::string whole = MakeValidPicture("jpg");
    const size_t data = whole.find("\xff\xda") + 2;
    const size_t start = data + (Byte(whole, data) << 8 | Byte(whole, data + 1));
    return whole.substr(0, start + (whole.size() - 2 - start) * 3 / 4);
}

// The valid PNG with its compressed rows spread over chunks of eight bytes, as writers split them
// (libpng reads a chunk whole before it inflates any of it), cut half way through them.
std::string PngCutAfterItsFirstRows()
{
    const std::string whole = MakeValidPicture("png");
    std::string before, compressed, after;
    for (size_t at = 8; at + 12 <= whole.size();)
    {
        const uint32_t length = Byte(whole, at) << 24 | Byte(whole, at + 1) << 16 | Byte(whole, at + 2) << 8 |
                                Byte(whole, at + 3);
        const std::string type = whole.substr(at + 4, 4);
        if (type == "IDAT")
            compressed += whole.substr(at + 8, length);
        else
            (compressed.empty() ? before : after) += whole.substr(at, length + 12);
        at += length + 12;
    }
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + before;
    for (size_t at = 0; at < compressed.size() / 2; at += 8)
        png += PngChunk("IDAT", compressed.substr(at, 8));
    return png;
}

// The framework writes GIF only through a palette, which needs a display; this encoder emits every
// pixel as one 3-bit LZW code after a clear code, which any decoder reads.
std::string EncodeGif(const wxImage& image, const unsigned char palette[4][3])
{
    const int w = image.GetWidth(), h = image.GetHeight();
    std::string g = "GIF89a";
    AppendLe16(g, unsigned(w));
    AppendLe16(g, unsigned(h));
    g += std::string("\x81\x00\x00", 3); // global palette of 4 entries
    for (int i = 0; i < 4; ++i)
        g.append(reinterpret_cast<const char*>(palette[i]), 3);
    g += ',';
    AppendLe16(g, 0);
    AppendLe16(g, 0);
    AppendLe16(g, unsigned(w));
    AppendLe16(g, unsigned(h));
    g += '\0';
    g += '\x02'; // minimum code size: codes are 3 bits, clear = 4, end = 5
    std::string data;
    uint32_t acc = 0;
    int bits = 0;
    auto emit = [&](unsigned code)
    {
        acc |= code << bits;
        bits += 3;
        while (bits >= 8)
        {
            data += char(acc & 0xFF);
            acc >>= 8;
            bits -= 8;
        }
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            unsigned index = 0;
            for (unsigned i = 0; i < 4; ++i)
                if (image.GetRed(x, y) == palette[i][0] && image.GetGreen(x, y) == palette[i][1] &&
                    image.GetBlue(x, y) == palette[i][2])
                    index = i;
            emit(4);
            emit(index);
        }
    emit(5);
    if (bits > 0)
        data += char(acc & 0xFF);
    for (size_t at = 0; at < data.size(); at += 255)
    {
        const size_t n = std::min<size_t>(255, data.size() - at);
        g += char(n);
        g += data.substr(at, n);
    }
    g += '\0';
    g += ';';
    return g;
}

// Found by fuzzing: a second frame whose local palette is the last thing in the file. The
// framework's decoder then takes end-of-file (-1) as the LZW code size and crashes.
std::string GifCutBeforeCodeSize()
{
    std::string g = GifDeclaring(4, 4, 4, 4);
    g.pop_back(); // the trailer
    g += ',';
    AppendLe16(g, 0);
    AppendLe16(g, 0);
    AppendLe16(g, 4);
    AppendLe16(g, 4);
    g += '\x80';
    g += std::string("\x00\x00\xff\x00\x00\x3b", 6);
    return g;
}

// Flips bytes after the first header bytes, so the decoder gets past the signature.
std::string Corrupt(std::string bytes, size_t from)
{
    for (size_t i = from; i < bytes.size(); i += 3)
        bytes[i] = char(bytes[i] ^ 0x5A);
    return bytes;
}

} // namespace

std::string MakeValidPicture(const std::string& format)
{
    static const unsigned char palette[4][3] = {{20, 40, 10}, {230, 40, 180}, {20, 200, 180}, {230, 200, 10}};
    wxImage image(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const unsigned char* c = palette[(x >= 32 ? 1 : 0) + (y >= 24 ? 2 : 0)];
            image.SetRGB(x, y, c[0], c[1], c[2]);
        }
    if (format == "gif")
        return EncodeGif(image, palette);
    const wxBitmapType type = format == "bmp"   ? wxBITMAP_TYPE_BMP
                              : format == "png" ? wxBITMAP_TYPE_PNG
                              : format == "jpg" ? wxBITMAP_TYPE_JPEG
                                                : wxBITMAP_TYPE_GIF;
    wxMemoryOutputStream out;
    if (!image.SaveFile(out, type))
        throw std::runtime_error("cannot write the " + format + " fixture");
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

std::vector<HostileFixture> MakeHostileFixtures()
{
    // Test registration calls this before main.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    std::vector<HostileFixture> all;
    for (const char* format : {"bmp", "png", "jpg", "gif"})
    {
        const std::string ext = format;
        const std::string valid = MakeValidPicture(ext);
        all.push_back({"valid." + ext, valid, Outcome::Loads});
        all.push_back({"header-only." + ext, valid.substr(0, 12), Outcome::Refused});
        all.push_back({"truncated." + ext, valid.substr(0, valid.size() / 2), Outcome::Either});
        all.push_back({"corrupted." + ext, Corrupt(valid, 20), Outcome::Either});
    }
    all.push_back({"zero-bytes.jpg", "", Outcome::Refused});
    all.push_back({"zero-bytes.png", "", Outcome::Refused});
    all.push_back({"text-named.jpg", "This is a shopping list, not a picture.\r\n", Outcome::Refused});
    all.push_back({"html-named.png", "<!DOCTYPE html><html><body>404</body></html>\n", Outcome::Refused});
    // The content decides the format, not the name.
    all.push_back({"png-named.jpg", MakeValidPicture("png"), Outcome::Loads});
    all.push_back({"bomb.png", PngDeclaring(50000, 50000), Outcome::Refused});
    all.push_back({"photo-200-megapixels-cut-short.png", PngDeclaring(20000, 10000), Outcome::Refused});
    all.push_back({"very-wide-cut-short.png", PngDeclaring(1000000, 1), Outcome::Refused});
    all.push_back({"bomb.gif", GifDeclaring(50000, 50000, 50000, 50000), Outcome::Refused});
    all.push_back({"bomb-frame-only.gif", GifDeclaring(1, 1, 50000, 50000), Outcome::Refused});
    all.push_back({"lzw-code-size-15.gif", GifDeclaring(4, 4, 4, 4, 15), Outcome::Refused});
    all.push_back({"lzw-code-size-12.gif", GifDeclaring(4, 4, 4, 4, 12), Outcome::Refused});
    all.push_back({"cut-before-code-size.gif", GifCutBeforeCodeSize(), Outcome::Refused});
    // Found by fuzzing: an interlaced frame whose LZW data ends with the file; the decoder then
    // reads a block length from end-of-file and overruns its buffer.
    all.push_back({"cut-inside-lzw-data.gif",
                   std::string("GIF89aP\xc3P\xc3\x80rrrrr\x00\xff\xff\x00\x00,\xff\x00\x00P\xc3$\xc3\x00D\x02"
                               "\x01\x91\x02\x00@",
                               37),
                   Outcome::Refused});
    all.push_back({"zero-width-frame.gif", GifDeclaring(4, 4, 0, 4), Outcome::Refused});
    all.push_back({"bomb.bmp", BmpDeclaring(50000, 50000), Outcome::Refused});
    all.push_back({"bomb-under-reader-cap.bmp", BmpDeclaring(20000, 20000), Outcome::Refused});
    all.push_back({"bomb-top-down.bmp", BmpDeclaring(20000, -20000), Outcome::Refused});
    all.push_back({"negative-width.bmp", BmpDeclaring(-64, 48), Outcome::Refused});
    // Pictures whose decoding would cost far more than they show, each refused within a second.
    all.push_back({"scan-flood-8000x8000.jpg", JpegScanFlood(false), Outcome::Refused});
    all.push_back({"scan-flood-in-valid-order-8000x8000.jpg", JpegScanFlood(true), Outcome::Refused});
    all.push_back({"empty-scan-15800x15800.jpg",
                   JpegWith(0xC0, 15800, 15800, 3, '\0',
                            JpegSegment(0xDA, std::string("\x03\x01\x00\x02\x00\x03\x00\x00\x3f\x00", 10))),
                   Outcome::Refused});
    all.push_back({"damaged-in-its-first-row-15800x15800.jpg",
                   JpegWith(0xC0, 15800, 15800, 3, '\0',
                            JpegSegment(0xDA, std::string("\x03\x01\x00\x02\x00\x03\x00\x00\x3f\x00", 10)) +
                                std::string(2, '\0')),
                   Outcome::Refused});
    all.push_back({"scans-out-of-order.jpg",
                   JpegWith(0xC2, 64, 48, 1, '\xe0',
                            JpegDcScan(1, 48) + JpegEmptyAcScan(1, 1, 63, 0, 0, 48) +
                                JpegEmptyAcScan(1, 1, 63, 1, 0, 48)),
                   Outcome::Refused});
    // Within the pixel limit, but a progressive picture's coefficients would take 720 MB.
    all.push_back({"bomb-progressive-coefficients.jpg", JpegDeclaring(16000, 15000, true), Outcome::Refused});
    all.push_back({"cut-after-its-first-rows.jpg", JpegCutAfterItsFirstRows(), Outcome::Loads});
    all.push_back({"cut-after-its-first-rows.png", PngCutAfterItsFirstRows(), Outcome::Loads});
    // A line at the pixel limit: libpng's own rows would take 1.5 GB, or 4 GB at 16 bits with alpha.
    all.push_back({"bomb-line-250000000x1.png", PngDeclaring(250000000, 1), Outcome::Refused});
    all.push_back(
        {"bomb-line-16-bit-rgba-250000000x1.png", PngDeclaring(250000000, 1, 16, 6), Outcome::Refused});
    all.push_back({"bomb.jpg", JpegDeclaring(50000, 50000, false), Outcome::Refused});
    all.push_back({"bomb-progressive.jpg", JpegDeclaring(60000, 60000, true), Outcome::Refused});
    // Formats that content detection would reach although no picture search lists them.
    all.push_back({"pnm-declaring-50000x50000.jpg", "P6\n50000 50000\n255\n" + std::string(30, '\x10'),
                   Outcome::Refused});
    return all;
}
