/*
 * Reads text files into lines, and writes files so that the new contents replace the old in one
 * step. Reading gathers all bytes, lets the byte-order mark choose a decoder and splits the text
 * at line ends. Writing goes through AtomicFile, which fills a temporary file and renames it over
 * the target in Commit. Its first error stays in m_error and blocks later writes and the rename,
 * so callers may rely on the result of Commit alone. Small helpers parse leading numbers.
 */
#include "core/TextFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>

namespace
{

// The file-name form of the system: wide on Windows, the file-name encoding's bytes elsewhere.
std::filesystem::path NativePath(const wxString& path)
{
    return std::filesystem::path(static_cast<const std::filesystem::path::value_type*>(path.fn_str()));
}

// Invalid UTF-8 bytes (an old file written in a legacy code page) are kept as private-use characters
// instead of emptying the whole text, and the writer turns them back into the same bytes.
const wxMBConvUTF8& LosslessUtf8()
{
    static const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}

void AppendCodePoint(wxString& text, uint32_t cp)
{
    // Surrogate values and numbers above 0x10FFFF are not characters; each becomes U+FFFD, so a
    // damaged unit does not cost the rest of the text.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    text += wxUniChar(cp);
}

wxString DecodeUtf16(const unsigned char* p, size_t size, bool bigEndian)
{
    wxString text;
    text.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2)
    {
        uint32_t unit = bigEndian ? (p[i] << 8 | p[i + 1]) : (p[i + 1] << 8 | p[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < size)
        {
            uint32_t low = bigEndian ? (p[i + 2] << 8 | p[i + 3]) : (p[i + 3] << 8 | p[i + 2]);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                // A pair holds 20 bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. The extra step skips the low half; an unpaired half falls through and
                // becomes U+FFFD.
                AppendCodePoint(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendCodePoint(text, unit);
    }
    return text;
}

wxString DecodeUtf32(const unsigned char* p, size_t size, bool bigEndian)
{
    wxString text;
    text.reserve(size / 4);
    for (size_t i = 0; i + 3 < size; i += 4)
    {
        // The cast matters: a byte of 0x80 or more shifted by 24 would not fit the int it is
        // promoted to.
        uint32_t cp = bigEndian ? (uint32_t(p[i]) << 24 | p[i + 1] << 16 | p[i + 2] << 8 | p[i + 3])
                                : (uint32_t(p[i + 3]) << 24 | p[i + 2] << 16 | p[i + 1] << 8 | p[i]);
        AppendCodePoint(text, cp);
    }
    return text;
}

wxString DecodeText(const unsigned char* p, size_t size)
{
    // UTF-32 LE must be tested before UTF-16 LE: its mark starts with the same two bytes.
    if (size >= 4 && p[0] == 0xFF && p[1] == 0xFE && p[2] == 0 && p[3] == 0)
        return DecodeUtf32(p + 4, size - 4, false);
    if (size >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0xFE && p[3] == 0xFF)
        return DecodeUtf32(p + 4, size - 4, true);
    if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
    {
        p += 3;
        size -= 3;
    }
    else if (size >= 2 && p[0] == 0xFF && p[1] == 0xFE)
        return DecodeUtf16(p + 2, size - 2, false);
    else if (size >= 2 && p[0] == 0xFE && p[1] == 0xFF)
        return DecodeUtf16(p + 2, size - 2, true);
    // Also reached by a file that holds only the UTF-8 mark; for an empty file p may be null.
    if (size == 0)
        return wxString();
    return wxString(reinterpret_cast<const char*>(p), LosslessUtf8(), size);
}

// CR, LF and CR LF each end one line, and a last line without an end still counts: "a\r\n\r\nb"
// gives "a", an empty line and "b". A line end at the very end adds no further line.
void SplitLines(const wxString& text, std::vector<wxString>& lines)
{
    wxString line;
    for (auto it = text.begin(); it != text.end(); ++it)
    {
        const wxUniChar c = *it;
        if (c == '\r' || c == '\n')
        {
            lines.push_back(line);
            line.clear();
            auto next = it + 1;
            if (c == '\r' && next != text.end() && *next == '\n')
                ++it;
        }
        else
            line += c;
    }
    if (!line.empty())
        lines.push_back(line);
}

wxString SystemErrorText(int code)
{
    return wxString(std::generic_category().message(code));
}

} // namespace

namespace
{

bool IsDataSpace(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

wxString SkipLeadingSpace(const wxString& text)
{
    size_t i = 0;
    while (i < text.length() && IsDataSpace(text[i]))
        ++i;
    return text.Mid(i);
}

// Text without leading digits gives 0, and whatever follows the digits is ignored: " -12px" gives
// -12.
int ParseLeadingInt(const wxString& text)
{
    const wxString rest = SkipLeadingSpace(text);
    size_t i = 0;
    bool negative = false;
    if (i < rest.length() && (rest[i] == '+' || rest[i] == '-'))
    {
        negative = rest[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < rest.length() && rest[i] >= '0' && rest[i] <= '9'; ++i)
    {
        value = value * 10 + (rest[i].GetValue() - '0');
        // Capped at each digit so that long input cannot overflow. The cap is 2147483648, one
        // above INT_MAX, because -2147483648 is a valid int; a positive value is cut to 2147483647
        // below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

bool ReadTextLines(const wxString& path, std::vector<wxString>& lines)
{
    // Cleared first, so a false return leaves no lines from an earlier call.
    lines.clear();
    if (!wxFileName::FileExists(path))
        return false;

    wxLogNull noFrameworkMessages;
    wxFile file;
    if (!file.Open(path, wxFile::read))
        return false;
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    for (;;)
    {
        const ssize_t got = file.Read(buffer, sizeof buffer);
        if (got == wxInvalidOffset)
            return false;
        if (got == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    // Decoded only once complete, since a character may straddle two blocks.
    SplitLines(DecodeText(bytes.data(), bytes.size()), lines);
    return true;
}

bool WriteTextLinesAtomic(const wxString& path, const std::vector<wxString>& lines)
{
    std::string bytes;
    for (const wxString& line : lines)
    {
        const wxScopedCharBuffer utf8 = line.mb_str(LosslessUtf8());
        bytes.append(utf8.data(), utf8.length());
        bytes += "\r\n";
    }
    return WriteFileAtomic(path, bytes.data(), bytes.size());
}

bool WriteFileAtomic(const wxString& path, const void* data, size_t size)
{
    AtomicFile file(path);
    file.Write(data, size);
    return file.Commit();
}

AtomicFile::AtomicFile(const wxString& path) : m_path(path)
{
    wxLogNull noFrameworkMessages;
    // Cleared so that Fail cannot pick up an old code from an unrelated call.
    errno = 0;
    // The temporary file sits beside the target so that the rename never crosses file systems.
    m_tempPath = wxFileName::CreateTempFileName(path + ".", &m_file);
    if (m_tempPath.empty())
        Fail();
}

AtomicFile::~AtomicFile()
{
    // A name still set means that no rename took place. The file is closed first because Windows
    // normally refuses to delete an open one.
    if (!m_tempPath.empty())
    {
        wxLogNull noFrameworkMessages;
        m_file.Close();
        wxRemoveFile(m_tempPath);
    }
}

void AtomicFile::Fail()
{
    // The first error is kept, since later ones may only follow from it. EIO stands in when errno
    // is 0, because m_error must be nonzero to count as a failure.
    if (!m_error)
        m_error = errno ? errno : EIO;
}

bool AtomicFile::Write(const void* data, size_t size)
{
    if (m_error)
        return false;
    wxLogNull noFrameworkMessages;
    errno = 0;
    if (size > 0 && m_file.Write(data, size) != size)
    {
        // A short write without an error code is a full disk.
        if (!errno)
            errno = ENOSPC;
        Fail();
    }
    return !m_error;
}

bool AtomicFile::Commit()
{
    namespace fs = std::filesystem;
    if (!m_error)
    {
        wxLogNull noFrameworkMessages;
        errno = 0;
        // Data on disk before the rename: a crash must leave the old file or the whole new one.
        if (!m_file.Flush() || !m_file.Close())
            Fail();
    }
    if (!m_error)
    {
        // The temporary file is private to its creator; the result keeps the old file's access.
        std::error_code ec;
        const fs::path target(NativePath(m_path));
        const fs::file_status old = fs::status(target, ec);
        const fs::perms perms = fs::exists(old) ? old.permissions()
                                                : fs::perms::owner_read | fs::perms::owner_write |
                                                      fs::perms::group_read | fs::perms::others_read;
        fs::permissions(NativePath(m_tempPath), perms, ec);
        // The rename sets ec afresh, so its outcome alone decides. Once it succeeds, the cleared
        // name tells the destructor to remove nothing.
        fs::rename(NativePath(m_tempPath), target, ec);
        if (ec)
            m_error = ec.value();
        else
            m_tempPath.clear();
    }
    if (m_error)
    {
        wxLogError("Could not write the file \"%s\": %s. Any earlier version of it is unchanged.", m_path,
                   SystemErrorText(m_error));
        return false;
    }
    return true;
}
