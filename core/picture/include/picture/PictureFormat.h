// One picture format: how its files begin, the size their header declares, and its decoder. The
// loader (PictureFile.h) picks the format from a file's first bytes and calls it; the folder search
// takes the file name extensions from the same list.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "base/Result.h"
#include "picture/PixelImage.h"

class HeaderReader;

/// What the loader asks of a decoder.
struct DecodeRequest
{
    /// The file, as every message names it.
    wxString m_path;
    /// The size the header declares, already held to kMaxPicturePixels.
    wxSize m_declaredSize;
    /// The size the picture must at least have; empty for the full size.
    wxSize m_neededSize;
    /// Whether the decoder may box-average its rows straight down to m_neededSize (see LoadPicture).
    bool m_reduceWhileDecoding = false;
};

/// The bytes at the start of a file that every format's signature fits in.
inline constexpr size_t kSignatureBytes = 8;

class PictureFormat
{
public:
    virtual ~PictureFormat() = default;

    /// File name extensions, lower case and without the dot, the usual one first.
    virtual const std::vector<const char*>& GetExtensions() const = 0;

    /// Whether a file that starts with these kSignatureBytes bytes is of this format.
    virtual bool HasSignature(const unsigned char* start) const = 0;

    /// The size the header declares, read without decoding anything. Fails, with the message of an
    /// unreadable picture, when the header is damaged or cut short.
    virtual ResultOr<wxSize> ReadDeclaredSize(HeaderReader& in, const wxString& path) const = 0;

    /// The size that decoding a picture of declaredSize gives when neededSize is enough (an empty
    /// neededSize asks for the full size): smaller only for a format that can reduce while decoding.
    virtual wxSize GetDecodedSize(const wxSize& declaredSize, const wxSize& neededSize) const
    {
        (void)neededSize;
        return declaredSize;
    }

    /// Decodes the file, read from its start: at GetDecodedSize, or at the needed size when the request
    /// lets it reduce while decoding and the format can. Fails with a message for the person naming the
    /// file; a failed allocation in the standard library's containers may throw std::bad_alloc.
    virtual ResultOr<PixelImage> Decode(std::FILE* file, const DecodeRequest& request) const = 0;
};

/// Every format the programs read, in the order the folder search groups them.
const std::vector<const PictureFormat*>& GetPictureFormats();

/// Whether extension (without the dot) is one of the format's, in any case of its ASCII letters.
bool IsExtensionOf(const PictureFormat& format, const wxString& extension);

/// The format whose extensions include this one (as IsExtensionOf compares); null for none.
const PictureFormat* FindPictureFormat(const wxString& extension);
