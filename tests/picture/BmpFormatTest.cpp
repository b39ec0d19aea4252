// The BMP format's decoder against the framework's BMP reader, which decoded these pictures before: the same
// colours and alpha for every kind of BMP in use, and a plain refusal for damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>
#include <wx/image.h>
#include <wx/log.h>

#include "picture/PictureFormat.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

void AppendLe16(std::string& s, uint32_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

void AppendLe32(std::string& s, uint32_t v)
{
    AppendLe16(s, v & 0xFFFF);
    AppendLe16(s, v >> 16);
}

enum Compression : uint32_t
{
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitfields = 3,
    kJpeg = 4,
};

struct BmpKind
{
    const char* name;
    int bitsPerPixel;
    uint32_t compression;
    uint32_t headerSize; // 12 (OS/2), 40, 108 (V4) or 124 (V5)
    int paletteSize;     // colours written; for 1 to 8 bits per pixel
    bool topDown;
    uint32_t masks[4]; // red, green, blue, alpha: for bit fields, and in V4 and V5 headers
    bool alpha;        // 32 bits: whether the fourth byte varies or is zero
    // The framework reads bit fields only from the masks of a V4 or V5 header: such a kind is compared
    // with the framework's reading of the same pixels behind a V5 header.
    bool comparedAsV5 = false;
};

// A byte that looks random but is the same in every run.
unsigned char Noise(int x, int y, int channel)
{
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(channel) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return static_cast<unsigned char>(h >> 15);
}

// The palette index of a pixel: in range unless the test asks for indices up to the format's limit.
int IndexAt(const BmpKind& kind, int x, int y, bool anyIndex)
{
    const int limit = anyIndex ? 1 << kind.bitsPerPixel : kind.paletteSize;
    return limit > 0 ? Noise(x, y, 7) % limit : 0;
}

std::string PixelRow(const BmpKind& kind, int width, int y, bool anyIndex)
{
    std::string row;
    if (kind.bitsPerPixel <= 8)
    {
        int bits = 0, filled = 0;
        for (int x = 0; x < width; ++x)
        {
            bits = bits << kind.bitsPerPixel | IndexAt(kind, x, y, anyIndex);
            filled += kind.bitsPerPixel;
            if (filled == 8)
            {
                row += static_cast<char>(bits);
                bits = filled = 0;
            }
        }
        if (filled)
            row += static_cast<char>(bits << (8 - filled));
    }
    else
    {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < kind.bitsPerPixel / 8; ++c)
                row += static_cast<char>(c == 3 && !kind.alpha ? 0 : Noise(x, y, c));
    }
    row.resize((row.size() + 3) / 4 * 4, '\0');
    return row;
}

// Run-length data as a simple writer makes it: one run of one pixel for each pixel.
std::string RleRow(const BmpKind& kind, int width, int y)
{
    std::string row;
    for (int x = 0; x < width; ++x)
    {
        const int index = IndexAt(kind, x, y, false);
        row += '\x01';
        row += static_cast<char>(kind.bitsPerPixel == 4 ? index << 4 | index : index);
    }
    return row + std::string("\0\0", 2);
}

std::string MakeBmp(const BmpKind& kind, int width, int height, bool anyIndex = false)
{
    std::string pixels;
    for (int i = 0; i < height; ++i)
    {
        const int y = kind.topDown ? i : height - 1 - i;
        pixels += kind.compression == kRle8 || kind.compression == kRle4 ? RleRow(kind, width, y)
                                                                         : PixelRow(kind, width, y, anyIndex);
    }
    if (kind.compression == kRle8 || kind.compression == kRle4)
        pixels += std::string("\0\1", 2);

    std::string info;
    AppendLe32(info, kind.headerSize);
    if (kind.headerSize == 12)
    {
        AppendLe16(info, uint32_t(width));
        AppendLe16(info, uint32_t(height));
    }
    else
    {
        AppendLe32(info, uint32_t(width));
        AppendLe32(info, uint32_t(kind.topDown ? -height : height));
    }
    AppendLe16(info, 1);
    AppendLe16(info, uint32_t(kind.bitsPerPixel));
    if (kind.headerSize >= 40)
    {
        AppendLe32(info, kind.compression);
        AppendLe32(info, uint32_t(pixels.size()));
        AppendLe32(info, 2835);
        AppendLe32(info, 2835);
        AppendLe32(info, uint32_t(kind.paletteSize));
        AppendLe32(info, 0);
        if (kind.headerSize == 40 && kind.compression == kBitfields)
            for (int i = 0; i < 3; ++i)
                AppendLe32(info, kind.masks[i]);
        if (kind.headerSize >= 108)
        {
            for (uint32_t mask : kind.masks)
                AppendLe32(info, mask);
            AppendLe32(info, 0x73524742); // sRGB
            info += std::string(36 + 12, '\0');
            if (kind.headerSize == 124)
                info += std::string(16, '\0');
        }
    }
    for (int i = 0; i < kind.paletteSize; ++i)
    {
        info += static_cast<char>(i * 37 + 11);
        info += static_cast<char>(i * 91 + 5);
        info += static_cast<char>(255 - i * 13);
        if (kind.headerSize != 12)
            info += '\0';
    }
    std::string file = "BM";
    AppendLe32(file, uint32_t(14 + info.size() + pixels.size()));
    AppendLe32(file, 0);
    AppendLe32(file, uint32_t(14 + info.size()));
    return file + info + pixels;
}

// The bytes with a little-endian field of width bytes at offset at set to value.
std::string Patched(std::string bytes, size_t at, uint32_t value, int width = 4)
{
    std::string field;
    AppendLe32(field, value);
    return bytes.replace(at, size_t(width), field.substr(0, size_t(width)));
}

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The decoder on its own, as the loader calls it with the size that the header declares.
ResultOr<PixelImage> Decode(const std::string& path, const wxSize& declared)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    EXPECT_TRUE(file) << path;
    if (!file)
        return Result::Fail("not opened");
    DecodeRequest request;
    request.m_path = path;
    request.m_declaredSize = declared;
    return FindPictureFormat("bmp")->Decode(file.get(), request);
}

// Compares colours and alpha, an absent alpha channel being wholly opaque.
void ExpectSamePixels(const wxImage& expected, const PixelImage& actual, const std::string& name)
{
    ASSERT_EQ(actual.GetSize(), expected.GetSize()) << name;
    const size_t pixels = size_t(expected.GetWidth()) * expected.GetHeight();
    size_t firstDifference = pixels;
    for (size_t i = 0; i < pixels && firstDifference == pixels; ++i)
    {
        const unsigned char a = expected.HasAlpha() ? expected.GetAlpha()[i] : 255;
        const unsigned char b = actual.HasAlpha() ? actual.GetAlpha()[i] : 255;
        if (std::memcmp(expected.GetData() + 3 * i, actual.GetData() + 3 * i, 3) != 0 || a != b)
            firstDifference = i;
    }
    if (firstDifference < pixels)
    {
        const unsigned char* e = expected.GetData() + 3 * firstDifference;
        const unsigned char* g = actual.GetData() + 3 * firstDifference;
        ADD_FAILURE() << name << ": pixel " << firstDifference % expected.GetWidth() << ","
                      << firstDifference / expected.GetWidth() << " is " << int(g[0]) << " " << int(g[1])
                      << " " << int(g[2]) << " alpha "
                      << (actual.HasAlpha() ? int(actual.GetAlpha()[firstDifference]) : 255)
                      << ", the framework's " << int(e[0]) << " " << int(e[1]) << " " << int(e[2])
                      << " alpha " << (expected.HasAlpha() ? int(expected.GetAlpha()[firstDifference]) : 255);
    }
}

const std::vector<BmpKind>& Kinds()
{
    static const std::vector<BmpKind> kinds = {
        {"24-bit", 24, kRgb, 40, 0, false, {}, false},
        {"24-bit top-down", 24, kRgb, 40, 0, true, {}, false},
        {"24-bit OS/2", 24, kRgb, 12, 0, false, {}, false},
        {"24-bit V5", 24, kRgb, 124, 0, false, {}, false},
        {"32-bit unused fourth byte", 32, kRgb, 40, 0, false, {}, false},
        {"32-bit with alpha", 32, kRgb, 40, 0, false, {}, true},
        {"32-bit with alpha top-down V5", 32, kRgb, 124, 0, true, {}, true},
        {"32-bit bit fields", 32, kBitfields, 40, 0, false, {0xFF0000, 0xFF00, 0xFF, 0}, false, true},
        // The framework leaves out alpha given by a mask; so does the decoder, to show them as before.
        {"32-bit V4 alpha mask", 32, kBitfields, 108, 0, false, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, true},
        {"32-bit V5 alpha mask top-down",
         32,
         kBitfields,
         124,
         0,
         true,
         {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         true},
        {"32-bit V5 BGRA order", 32, kBitfields, 124, 0, false, {0xFF00, 0xFF0000, 0xFF000000, 0xFF}, true},
        {"16-bit 555", 16, kRgb, 40, 0, false, {}, false},
        {"16-bit 555 top-down", 16, kRgb, 40, 0, true, {}, false},
        {"16-bit 555 bit fields", 16, kBitfields, 40, 0, false, {0x7C00, 0x3E0, 0x1F, 0}, false, true},
        {"16-bit 565 bit fields", 16, kBitfields, 40, 0, false, {0xF800, 0x7E0, 0x1F, 0}, false, true},
        {"16-bit 565 V5 top-down", 16, kBitfields, 124, 0, true, {0xF800, 0x7E0, 0x1F, 0}, false},
        {"16-bit 4444 V5", 16, kBitfields, 124, 0, false, {0xF00, 0xF0, 0xF, 0xF000}, false},
        {"8-bit 256 colours", 8, kRgb, 40, 256, false, {}, false},
        {"8-bit 20 colours top-down", 8, kRgb, 40, 20, true, {}, false},
        {"8-bit V5", 8, kRgb, 124, 100, false, {}, false},
        {"4-bit 16 colours", 4, kRgb, 40, 16, false, {}, false},
        {"4-bit 5 colours", 4, kRgb, 40, 5, false, {}, false},
        {"1-bit", 1, kRgb, 40, 2, false, {}, false},
        {"1-bit top-down", 1, kRgb, 40, 2, true, {}, false},
    };
    return kinds;
}

} // namespace

TEST(BmpFormat, DecodesEveryKindInUseAsTheFrameworkDoes)
{
    TempHome dir;
    // Odd widths, so that every kind has row padding and a partly filled last byte.
    for (const wxSize& size : {wxSize(13, 7), wxSize(1, 1), wxSize(33, 2)})
        for (const BmpKind& kind : Kinds())
        {
            const std::string name =
                std::string(kind.name) + " " + std::to_string(size.x) + "x" + std::to_string(size.y);
            const std::string path = dir.Path("a.bmp");
            WriteFile(path, MakeBmp(kind, size.x, size.y));
            const ResultOr<PixelImage> read = Decode(path, size);
            ASSERT_TRUE(read) << name << ": " << read.GetMessage();
            const PixelImage& decoded = *read;
            if (kind.comparedAsV5)
            {
                BmpKind v5 = kind;
                v5.headerSize = 124;
                WriteFile(path, MakeBmp(v5, size.x, size.y));
            }
            wxImage expected;
            ASSERT_TRUE(expected.LoadFile(path, wxBITMAP_TYPE_BMP)) << name;
            ExpectSamePixels(expected, decoded, name);
            // A channel that leaves every pixel opaque is dropped; a real one is kept.
            if (kind.alpha && kind.compression == kRgb)
            {
                EXPECT_TRUE(decoded.HasAlpha()) << name;
            }
        }
}

TEST(BmpFormat, RefusesWhatItCannotReadWithoutDecodingIt)
{
    TempHome dir;
    const BmpKind rgb24{"24-bit", 24, kRgb, 40, 0, false, {}, false};
    const BmpKind rle8{"RLE8", 8, kRle8, 40, 256, false, {}, false};
    const BmpKind rle4{"RLE4", 4, kRle4, 40, 16, false, {}, false};
    const std::string good = MakeBmp(rgb24, 13, 7);
    struct Case
    {
        const char* name;
        std::string bytes;
        wxSize declared;
    };
    const std::vector<Case> cases = {
        {"empty file", "", wxSize(13, 7)},
        {"only the magic", "BM", wxSize(13, 7)},
        {"cut in the header", good.substr(0, 30), wxSize(13, 7)},
        {"cut in the pixels", good.substr(0, good.size() - 50), wxSize(13, 7)},
        {"last row missing", good.substr(0, good.size() - 40), wxSize(13, 7)},
        {"taller than declared", good, wxSize(13, 6)},
        {"narrower than declared", good, wxSize(14, 7)},
        {"no declared size", good, wxSize(0, 0)},
        {"negative declared width", Patched(good, 18, uint32_t(-13)), wxSize(-13, 7)},
        // A few bytes that declare 200 million pixels: refused before anything is allocated.
        {"tiny file declaring a huge picture", Patched(Patched(good, 18, 20000), 22, 10000),
         wxSize(20000, 10000)},
        {"huge picture, pixel offset before the header",
         Patched(Patched(Patched(good, 18, 20000), 22, 10000), 10, 0), wxSize(20000, 10000)},
        {"most negative height", Patched(good, 22, 0x80000000), wxSize(13, 7)},
        {"width of 2^32 - 1", Patched(good, 18, 0xFFFFFFFF), wxSize(13, 7)},
        {"header size absurd", Patched(good, 14, 0x7FFFFFFF), wxSize(13, 7)},
        {"header size between the known ones", Patched(good, 14, 64), wxSize(13, 7)},
        {"pixel offset beyond the file", Patched(good, 10, 0x7FFFFFF0), wxSize(13, 7)},
        {"pixel offset negative", Patched(good, 10, 0xFFFFFFFF), wxSize(13, 7)},
        {"pixel offset inside the header", Patched(good, 10, 20), wxSize(13, 7)},
        {"zero bits per pixel", Patched(good, 28, 0, 2), wxSize(13, 7)},
        {"2 bits per pixel", Patched(good, 28, 2, 2), wxSize(13, 7)},
        {"64 bits per pixel", Patched(good, 28, 64, 2), wxSize(13, 7)},
        {"planes not 1", Patched(good, 26, 3, 2), wxSize(13, 7)},
        {"embedded JPEG", Patched(good, 30, kJpeg), wxSize(13, 7)},
        {"bit fields on 24 bits", Patched(good, 30, kBitfields), wxSize(13, 7)},
        {"bit fields all the same",
         MakeBmp({"", 16, kBitfields, 40, 0, false, {0x7C00, 0x7C00, 0x7C00, 0}, false}, 13, 7),
         wxSize(13, 7)},
        {"bit fields of ten bits",
         MakeBmp({"", 32, kBitfields, 40, 0, false, {0x3FF00000, 0xFFC00, 0x3FF, 0}, false}, 13, 7),
         wxSize(13, 7)},
        {"palette of 300 colours", MakeBmp({"", 8, kRgb, 40, 300, false, {}, false}, 13, 7), wxSize(13, 7)},
        // stb counts an OS/2 palette wrongly; such files (from the days of OS/2) are refused.
        {"OS/2 8-bit", MakeBmp({"", 8, kRgb, 12, 256, false, {}, false}, 13, 7), wxSize(13, 7)},
        {"OS/2 1-bit", MakeBmp({"", 1, kRgb, 12, 2, false, {}, false}, 13, 7), wxSize(13, 7)},
        {"palette missing", MakeBmp({"", 8, kRgb, 40, 0, false, {}, false}, 13, 7), wxSize(13, 7)},
        // Run-length compressed files are rare (old Windows tools wrote them); stb does not read them.
        {"RLE8", MakeBmp(rle8, 13, 7), wxSize(13, 7)},
        {"RLE4", MakeBmp(rle4, 13, 7), wxSize(13, 7)},
    };
    for (const Case& c : cases)
    {
        const std::string path = dir.Path("bad.bmp");
        WriteFile(path, c.bytes);
        // Pictures of hundreds of megabytes declared by a few bytes must be refused before their
        // memory is asked for: with the cap, asking would fail for want of memory.
        AddressSpaceCap cap;
        ASSERT_TRUE(cap.IsOk());
        try
        {
            const ResultOr<PixelImage> decoded = Decode(path, c.declared);
            EXPECT_FALSE(decoded) << c.name;
            EXPECT_TRUE(decoded.GetMessage().Contains("could not be read"))
                << c.name << ": " << decoded.GetMessage();
            EXPECT_TRUE(decoded.GetMessage().Contains(path)) << c.name << ": " << decoded.GetMessage();
        }
        catch (const std::bad_alloc&)
        {
            ADD_FAILURE() << c.name << ": asked for the memory of the declared picture";
        }
    }
}

// stb does not clear its palette table, so an index past a file's colours would show stack memory;
// the table is cleared (see core/picture/CMakeLists.txt), which makes such pixels black, every time.
TEST(BmpFormat, PaletteIndexBeyondTheColoursIsBlack)
{
    TempHome dir;
    for (const BmpKind& kind : {BmpKind{"8-bit 3 colours", 8, kRgb, 40, 3, false, {}, false},
                                BmpKind{"4-bit 2 colours", 4, kRgb, 40, 2, false, {}, false},
                                BmpKind{"1-bit 1 colour", 1, kRgb, 40, 1, false, {}, false}})
    {
        const std::string path = dir.Path("a.bmp");
        WriteFile(path, MakeBmp(kind, 40, 9, true));
        const ResultOr<PixelImage> read = Decode(path, wxSize(40, 9));
        ASSERT_TRUE(read) << kind.name << ": " << read.GetMessage();
        const PixelImage& decoded = *read;
        int beyond = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 40; ++x)
            {
                const int index = IndexAt(kind, x, y, true);
                const unsigned char* p = decoded.GetData() + (size_t(y) * 40 + x) * 3;
                const std::vector<unsigned char> expected =
                    index < kind.paletteSize
                        ? std::vector<unsigned char>{static_cast<unsigned char>(255 - index * 13),
                                                     static_cast<unsigned char>(index * 91 + 5),
                                                     static_cast<unsigned char>(index * 37 + 11)}
                        : std::vector<unsigned char>{0, 0, 0};
                beyond += index >= kind.paletteSize;
                ASSERT_EQ(std::vector<unsigned char>(p, p + 3), expected)
                    << kind.name << " at " << x << "," << y;
            }
        EXPECT_GT(beyond, 0) << kind.name;
    }
}
