// Reading a picture for the wallpaper: its declared size from the file header before anything is
// decoded, then decoding no larger than the wallpaper needs.
#pragma once

#include <wx/string.h>

#include "base/Result.h"
#include "base/WallpaperStyle.h"
#include "picture/Fitting.h"
#include "picture/PixelImage.h"

enum class PictureType
{
    None,
    Bmp,
    Png,
    Jpeg,
    Gif
};

struct PictureHeader
{
    PictureType m_type = PictureType::None;
    wxSize m_size;
};

/// Reads the format and the declared size of a BMP, PNG, JPEG or GIF file from its first bytes. False
/// for other formats and for a file whose header cannot be read.
bool ReadPictureHeader(const wxString& path, PictureHeader& header);

/// The size the decoded picture must at least have for the style on a screen of the given size: the
/// scaled size for Scale and Cover, the true size for the styles that show the picture unscaled. Never
/// more than the true size on either side: no decoding gives more.
wxSize GetNeededSize(const wxSize& trueSize, const wxSize& screenSize, WallpaperStyle style);

/// The largest size, among those a JPEG decoder produces (1/1, 1/2, 1/4, 1/8 rounded up), that is still
/// at least neededSize; trueSize itself when no reduction is possible.
wxSize GetReducedJpegSize(const wxSize& trueSize, const wxSize& neededSize);

/// Loads the picture. A file whose header cannot be read is not decoded at all. A JPEG is decoded at a
/// reduced size when that still gives at least neededSize (an empty neededSize means full size). The header,
/// when there is one, refuses a picture larger than kMaxPicturePixels before any decoding. Fails with a
/// message for the person, naming the file, when there is no usable picture; running out of memory is
/// such a failure too, never a crash.
/// With reduceWhileDecoding, a JPEG or opaque PNG that shrinks to neededSize in both directions comes
/// back at exactly neededSize, box-averaged from the decoder's rows as the high-quality scaling would
/// average the decoded picture (the same bytes), so that the full-size picture is never held.
Result LoadPicture(const wxString& path, const PictureHeader& header, const wxSize& neededSize,
                   PixelImage& picture, bool reduceWhileDecoding = false);

/// ReadPictureHeader and LoadPicture in one call, for a caller that needs no decision between them
/// (the preview, the current wallpaper's thumbnail).
Result LoadPictureFile(const wxString& path, const wxSize& neededSize, PixelImage& picture);
