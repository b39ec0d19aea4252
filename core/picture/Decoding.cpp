/*
 * Reads picture file headers through one buffered window and prepares the optional shrinking of a
 * picture during decoding. Read and FindMarker both work from the window, and Refill moves it
 * whenever the wanted bytes lie outside, so offsets may jump either way. StartReduction pairs the
 * target picture with the reducer that writes into it; the remaining functions build the failure
 * results.
 */
#include "Decoding.h"

#include <cstring>
#include <new>
#include <wx/log.h>
#include <wx/translation.h>

HeaderReader::HeaderReader(const wxString& path)
{
    wxLogNull noFrameworkMessages;
    m_ok = m_file.Open(path, wxFile::read);
}

wxFileOffset HeaderReader::FindMarker(wxFileOffset offset, unsigned& marker)
{
    unsigned char pair[2];
    for (;;)
    {
        if (!Load(offset))
            return -1;
        const unsigned char* from = m_window + (offset - m_windowStart);
        const void* found = std::memchr(from, 0xFF, m_windowSize - (offset - m_windowStart));
        if (!found)
        {
            // No 0xFF in the rest of the window: go on at the first byte after it, which makes
            // Load refill.
            offset = m_windowStart + wxFileOffset(m_windowSize);
            continue;
        }
        offset += static_cast<const unsigned char*>(found) - from;
        // The 0xFF may be the window's last byte; Read then refills from it, so the pair is never
        // split.
        if (!Read(offset, pair, 2))
            return -1;
        if (pair[1] != 0x00 && pair[1] != 0xFF && !(pair[1] >= 0xD0 && pair[1] <= 0xD7))
        {
            marker = pair[1];
            return offset;
        }
        // Step one byte, not two: in FF FF D8 the second FF starts the marker, found at offset 1.
        offset += 1;
    }
}

bool HeaderReader::Read(wxFileOffset offset, unsigned char* buffer, size_t count)
{
    if (!m_ok || offset < 0 || count > sizeof m_window)
        return false;
    // With bytes 100 to 199 held, 4 bytes at 198 would end at 202, past 200, so the window is
    // moved to start at 198.
    if (offset < m_windowStart || offset + wxFileOffset(count) > m_windowStart + wxFileOffset(m_windowSize))
    {
        if (!Refill(offset) || m_windowSize < count)
            return false;
    }
    std::memcpy(buffer, m_window + (offset - m_windowStart), count);
    return true;
}

// The window holds at least the byte at offset afterwards; false at the end of the file.
bool HeaderReader::Load(wxFileOffset offset)
{
    if (!m_ok || offset < 0)
        return false;
    if (offset >= m_windowStart && offset < m_windowStart + wxFileOffset(m_windowSize))
        return true;
    return Refill(offset) && m_windowSize > 0;
}

bool HeaderReader::Refill(wxFileOffset offset)
{
    wxLogNull noFrameworkMessages;
    if (m_file.Seek(offset) != offset)
        return false;
    const ssize_t got = m_file.Read(m_window, sizeof m_window);
    if (got == wxInvalidOffset)
        return false;
    m_windowStart = offset;
    m_windowSize = static_cast<size_t>(got);
    return true;
}

Result Unreadable(const wxString& path)
{
    return Result::Fail(wxString::Format(_("The picture \"%s\" could not be read: the file is damaged or is "
                                           "not a BMP, PNG, JPEG or GIF picture."),
                                         path),
                        FailureKind::PictureUnusable);
}

Result OutOfMemory(const wxString& path)
{
    return Result::Fail(
        wxString::Format(_("The picture \"%s\" is too large to decode in the memory available."), path),
        FailureKind::PictureUnusable);
}

// Ok with a null reduction means decoding at full size. Both sides must shrink: 4000 x 3000 to
// 1920 x 1080 qualifies, to 4000 x 1080 does not.
Result StartReduction(const wxSize& decodedSize, const DecodeRequest& request, PixelImage& picture,
                      std::unique_ptr<StreamingBoxReduction>& reduction)
{
    // Destroying an earlier reduction joins its worker, which must stop before the pixels it may
    // be writing are replaced.
    reduction.reset();
    const wxSize& needed = request.m_neededSize;
    if (!request.m_reduceWhileDecoding || needed.GetWidth() <= 0 || needed.GetHeight() <= 0 ||
        needed.GetWidth() >= decodedSize.GetWidth() || needed.GetHeight() >= decodedSize.GetHeight())
        return Result::Ok();
    if (!picture.Create(needed.GetWidth(), needed.GetHeight()))
        return OutOfMemory(request.m_path);
    // Caught here, not by the loader: the PNG decoder starts the reduction while libpng holds memory.
    try
    {
        // The reduction keeps this bare pointer, so the picture's pixels must stay in place until
        // it has finished.
        reduction =
            std::make_unique<StreamingBoxReduction>(decodedSize.GetWidth(), decodedSize.GetHeight(),
                                                    picture.GetData(), needed.GetWidth(), needed.GetHeight());
    }
    catch (const std::bad_alloc&)
    {
        picture.Destroy();
        return OutOfMemory(request.m_path);
    }
    return Result::Ok();
}
