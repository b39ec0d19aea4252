// What the format files share: reading a header through a window of the file, the byte orders of
// their fields, the loader's messages and the reduction while decoding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <wx/file.h>
#include <wx/string.h>

#include "base/Result.h"
#include "picture/BoxAveraging.h"
#include "picture/PictureFormat.h"
#include "picture/PixelImage.h"

/// Reads a file's header bytes through a window of it: the GIF and JPEG walks visit every block of a
/// possibly large file.
class HeaderReader
{
public:
    explicit HeaderReader(const wxString& path);

    bool IsOk() const { return m_ok; }

    /// Copies count bytes from offset; false when the file does not hold them all.
    bool Read(wxFileOffset offset, unsigned char* buffer, size_t count);

    /// The offset of the next marker at or after offset in a JPEG's entropy-coded data, and its code:
    /// a 0xFF byte followed by one that is neither a stuffed zero, another 0xFF (fill) nor a restart
    /// marker, which belong to the data. -1 at the end of the file.
    wxFileOffset FindMarker(wxFileOffset offset, unsigned& marker);

private:
    bool Load(wxFileOffset offset);
    bool Refill(wxFileOffset offset);

    wxFile m_file;
    bool m_ok = false;
    unsigned char m_window[16384];
    wxFileOffset m_windowStart = 0;
    size_t m_windowSize = 0;
};

// The fields of the file formats, in either byte order.
inline uint32_t Be16(const unsigned char* p)
{
    return uint32_t(p[0]) << 8 | p[1];
}
inline uint32_t Be32(const unsigned char* p)
{
    return Be16(p) << 16 | Be16(p + 2);
}
inline uint32_t Le16(const unsigned char* p)
{
    return uint32_t(p[1]) << 8 | p[0];
}
inline uint32_t Le32(const unsigned char* p)
{
    return Le16(p + 2) << 16 | Le16(p);
}
inline void PutLe16(unsigned char* out, uint32_t value)
{
    out[0] = value & 0xFF;
    out[1] = (value >> 8) & 0xFF;
}
inline void PutLe32(unsigned char* out, uint32_t value)
{
    PutLe16(out, value & 0xFFFF);
    PutLe16(out + 2, value >> 16);
}

/// The failure of a file that is damaged or of no format the programs read.
Result Unreadable(const wxString& path);

/// The failure of a picture whose memory cannot be had.
Result OutOfMemory(const wxString& path);

/// Starts the high-quality reduction to the request's needed size on the decoder's rows, where the
/// request allows it and the picture of decodedSize shrinks in both directions (otherwise the scaling
/// enlarges on one side, and does so from the whole picture): picture is made at the needed size to
/// receive it. Without such a reduction, reduction stays null. Fails when the memory cannot be had.
Result StartReduction(const wxSize& decodedSize, const DecodeRequest& request, PixelImage& picture,
                      std::unique_ptr<StreamingBoxReduction>& reduction);

/// What a file cut short or damaged after its first rows shows below them: the grey that libjpeg
/// gives a JPEG in the same state.
inline constexpr unsigned char kMissingRowGrey = 128;
