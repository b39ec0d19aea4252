/*
 * Turns a picture file into a PixelImage in two steps. The header step picks the format by the
 * file's first bytes and gets the declared size; the loading step checks that size against the
 * pixel limit before it opens the file and hands it to the format's decoder. LoadPictureFile runs
 * both in one call. GetNeededSize works out how much of a picture a wallpaper style can use.
 */
#include "picture/PictureFile.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/translation.h>

#include "Decoding.h"
#include "base/WallpaperStyle.h"
#include "picture/Fitting.h"
#include "picture/PixelLimits.h"

namespace
{

// Closed on every way out, a failed allocation included.
struct FileCloser
{
    // A unique_ptr skips its deleter for a null pointer, so a failed wxFopen never reaches fclose.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The first failure of every load: there is no file to read.
Result CheckExists(const wxString& path)
{
    if (path.empty() || !wxFileName::FileExists(path))
        return Result::Fail(path.empty() ? wxString(_("The queue entry names no picture file that exists."))
                                         : wxString::Format(_("The picture \"%s\" does not exist."), path),
                            FailureKind::PictureUnusable);
    return Result::Ok();
}

} // namespace

ResultOr<PictureHeader> ReadPictureHeader(const wxString& path)
{
    const Result exists = CheckExists(path);
    if (!exists)
        return exists;
    HeaderReader in(path);
    unsigned char start[kSignatureBytes];
    if (!in.IsOk() || !in.Read(0, start, sizeof start))
        return Unreadable(path);
    // The first format whose signature matches decides: the extension plays no part, and a failed
    // size read is not retried with another format.
    for (const PictureFormat* format : GetPictureFormats())
    {
        if (!format->HasSignature(start))
            continue;
        const ResultOr<wxSize> size = format->ReadDeclaredSize(in, path);
        if (!size)
            return size.GetResult();
        // The PNG size reader refuses only sides above INT32_MAX, so a side of zero gets as far as
        // this check.
        if (size->GetWidth() <= 0 || size->GetHeight() <= 0)
            return Unreadable(path);
        return PictureHeader{format, *size};
    }
    return Unreadable(path);
}

// No side comes out larger than the picture's own: a cover of 4320 x 1080 for a 4000 x 1000
// picture gives 4000 x 1000. Styles other than Scale and Cover get the true size.
wxSize GetNeededSize(const wxSize& trueSize, const wxSize& screenSize, WallpaperStyle style)
{
    if (style == WallpaperStyle::Scale)
    {
        const wxSize scaled = GetScaledSize(trueSize, screenSize);
        return wxSize(std::min(scaled.x, trueSize.x), std::min(scaled.y, trueSize.y));
    }
    if (style == WallpaperStyle::Cover)
    {
        // Compared in 64 bits before it becomes a size: a panorama's cover is far wider than an int.
        const CoverGeometry scaled = GetCoverGeometry(trueSize, screenSize);
        return wxSize(static_cast<int>(std::min<long long>(scaled.m_width, trueSize.GetWidth())),
                      static_cast<int>(std::min<long long>(scaled.m_height, trueSize.GetHeight())));
    }
    return trueSize;
}

// Empties picture first, so that a failure does not leave an earlier picture in it. The header
// must have been read from the same path.
Result LoadPicture(const wxString& path, const PictureHeader& header, const wxSize& neededSize,
                   PixelImage& picture, bool reduceWhileDecoding)
{
    picture.Destroy();
    const Result exists = CheckExists(path);
    if (!exists)
        return exists;
    // Widened before multiplying: 50000 x 50000 is 2,500,000,000, more than a 32-bit int holds.
    const long long pixels = static_cast<long long>(header.m_size.GetWidth()) * header.m_size.GetHeight();
    if (pixels > kMaxPicturePixels)
    {
        const long long millions = kMaxPicturePixels / 1000000;
        return Result::Fail(
            wxString::Format(wxPLURAL("The picture \"%s\" is too large to use: %d x %d pixels, more than "
                                      "the %lld million pixel a wallpaper picture may have.",
                                      "The picture \"%s\" is too large to use: %d x %d pixels, more than "
                                      "the %lld million pixels a wallpaper picture may have.",
                                      static_cast<unsigned>(millions)),
                             path, header.m_size.GetWidth(), header.m_size.GetHeight(), millions),
            FailureKind::PictureUnusable);
    }
    // Without a header read there is no declared size to check, so nothing is decoded.
    if (!header.m_format || header.m_size.GetWidth() <= 0 || header.m_size.GetHeight() <= 0)
        return Unreadable(path);
    const FileHandle file(wxFopen(path, "rb"));
    if (!file)
        return Unreadable(path);
    DecodeRequest request;
    request.m_path = path;
    // The PNG decoder fails when the file's size differs from this one, so a file replaced since
    // its header was read is not decoded at another size.
    request.m_declaredSize = header.m_size;
    request.m_neededSize = neededSize;
    request.m_reduceWhileDecoding = reduceWhileDecoding;
    try
    {
        ResultOr<PixelImage> decoded = header.m_format->Decode(file.get(), request);
        if (!decoded)
            return decoded.GetResult();
        picture = std::move(*decoded);
        return Result::Ok();
    }
    catch (const std::bad_alloc&)
    {
        // The decoders' own buffers are checked; the standard library's containers throw.
        return OutOfMemory(path);
    }
}

// LoadPicture checks the path again, so a file that vanishes after its header was read is still
// reported as one that does not exist.
Result LoadPictureFile(const wxString& path, const wxSize& neededSize, PixelImage& picture)
{
    picture.Destroy();
    const ResultOr<PictureHeader> header = ReadPictureHeader(path);
    if (!header)
        return header.GetResult();
    return LoadPicture(path, *header, neededSize, picture);
}
