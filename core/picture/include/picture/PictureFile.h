// Reading a picture for the wallpaper: its declared size from the file header before anything is
// decoded, then decoding no larger than the wallpaper needs.
#pragma once

#include <wx/string.h>

#include "base/Result.h"
#include "base/WallpaperStyle.h"
#include "picture/Fitting.h"
#include "picture/PictureFormat.h"
#include "picture/PixelImage.h"

struct PictureHeader
{
    /// The format whose signature the file starts with; null for none.
    const PictureFormat* m_format = nullptr;
    wxSize m_size;
};

/// Reads the format and the declared size of a picture from its first bytes. Fails with the message
/// that LoadPicture would give: no file name, no such file, or a file of no format the programs read
/// or whose header is damaged or declares no pixels.
ResultOr<PictureHeader> ReadPictureHeader(const wxString& path);

/// The size the decoded picture must at least have for the style on a screen of the given size: the
/// scaled size for Scale and Cover, the true size for the styles that show the picture unscaled. Never
/// more than the true size on either side: no decoding gives more.
wxSize GetNeededSize(const wxSize& trueSize, const wxSize& screenSize, WallpaperStyle style);

/// Loads the picture. A file whose header was not read (no format in header) is not decoded at all.
/// A format that can reduce while decoding (JPEG) does so when that still gives at least neededSize
/// (an empty neededSize means full size). The header's size is refused before any decoding when it is
/// larger than kMaxPicturePixels. Fails with a message for the person, naming the file, when there is
/// no usable picture; running out of memory is such a failure too, never a crash.
/// With reduceWhileDecoding, a JPEG or opaque PNG that shrinks to neededSize in both directions comes
/// back at exactly neededSize, box-averaged from the decoder's rows as the high-quality scaling would
/// average the decoded picture (the same bytes), so that the full-size picture is never held.
Result LoadPicture(const wxString& path, const PictureHeader& header, const wxSize& neededSize,
                   PixelImage& picture, bool reduceWhileDecoding = false);

/// ReadPictureHeader and LoadPicture in one call, for a caller that needs no decision between them
/// (the preview, the current wallpaper's thumbnail).
Result LoadPictureFile(const wxString& path, const wxSize& neededSize, PixelImage& picture);
