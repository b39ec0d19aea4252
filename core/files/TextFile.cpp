#include "files/TextFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/translation.h>

#include "files/StoredFile.h"
#include "files/TempFiles.h"

namespace
{

// Invalid UTF-8 bytes (an old file written in a legacy code page) are kept as private-use characters
// instead of emptying the whole text, and the writer turns them back into the same bytes.
const wxMBConvUTF8& LosslessUtf8()
{
    static const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}

void AppendCodePoint(wxString& text, uint32_t cp)
{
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
        uint32_t cp = bigEndian ? (uint32_t(p[i]) << 24 | p[i + 1] << 16 | p[i + 2] << 8 | p[i + 3])
                                : (uint32_t(p[i + 3]) << 24 | p[i + 2] << 16 | p[i + 1] << 8 | p[i]);
        AppendCodePoint(text, cp);
    }
    return text;
}

// A line ends at CR, LF or CR LF. A last line without an end counts; nothing after the last end is
// no line.
void SplitLines(const wxString& text, const TextLineHandler& onLine)
{
    const size_t size = text.length();
    size_t start = 0;
    while (start < size)
    {
        const size_t end = text.find_first_of(wxT("\r\n"), start);
        if (end == wxString::npos)
        {
            onLine(text.substr(start));
            break;
        }
        onLine(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < size && text[start] == '\n')
            ++start;
    }
}

wxString DecodeUtf8Line(const char* p, size_t size)
{
    // Plain ASCII, nearly every line of a picture list, needs no decoder.
    size_t i = 0;
    while (i < size && static_cast<unsigned char>(p[i]) < 0x80)
        ++i;
    if (i == size)
        return wxString::FromAscii(p, size);
    return wxString(p, LosslessUtf8(), size);
}

// Cuts UTF-8 bytes, fed in pieces of any size, into lines and decodes each line alone. No valid or
// invalid UTF-8 sequence contains the byte of CR or LF, so these are the lines that SplitLines finds
// in the decoded text, without the whole file in memory once as bytes and once as text.
class Utf8LineSplitter
{
public:
    explicit Utf8LineSplitter(const Utf8LineHandler& onLine) : m_onLine(onLine) {}

    void Feed(const char* p, size_t size)
    {
        size_t start = 0;
        if (m_afterCr && size > 0)
        {
            if (p[0] == '\n')
                start = 1;
            m_afterCr = false;
        }
        size_t lineFeed = std::string::npos;
        while (start < size)
        {
            // LF through the library's fast search, kept while it lies ahead (a file of CR line ends
            // has none, and must not be searched to its end for each line); CR only before it.
            if (lineFeed == std::string::npos || lineFeed < start)
            {
                const void* lf = std::memchr(p + start, '\n', size - start);
                lineFeed = lf ? static_cast<size_t>(static_cast<const char*>(lf) - p) : size;
            }
            const void* cr = std::memchr(p + start, '\r', lineFeed - start);
            const size_t end = cr ? static_cast<size_t>(static_cast<const char*>(cr) - p) : lineFeed;
            if (end == size)
            {
                m_partial.append(p + start, size - start);
                return;
            }
            if (m_partial.empty())
                m_onLine(p + start, end - start);
            else
            {
                m_partial.append(p + start, end - start);
                m_onLine(m_partial.data(), m_partial.size());
                m_partial.clear();
            }
            start = end + 1;
            if (p[end] == '\r')
            {
                if (start == size)
                    m_afterCr = true;
                else if (p[start] == '\n')
                    ++start;
            }
        }
    }

    // The last line, when the file does not end with a line end.
    void Finish()
    {
        if (!m_partial.empty())
            m_onLine(m_partial.data(), m_partial.size());
        m_partial.clear();
    }

private:
    const Utf8LineHandler& m_onLine;
    std::string m_partial;  // the start of a line that the end of a piece cut off
    bool m_afterCr = false; // the last piece ended with CR: a LF at the next start belongs to it
};

const unsigned char kUtf32LeMark[] = {0xFF, 0xFE, 0, 0};
const unsigned char kUtf32BeMark[] = {0, 0, 0xFE, 0xFF};
const unsigned char kUtf16LeMark[] = {0xFF, 0xFE};
const unsigned char kUtf16BeMark[] = {0xFE, 0xFF};
const unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};

template <size_t N> bool StartsWith(const unsigned char* p, size_t size, const unsigned char (&mark)[N])
{
    return size >= N && std::memcmp(p, mark, N) == 0;
}

// UTF-32 LE must be tested before UTF-16 LE: its mark starts with the same two bytes.
bool HasWideMark(const unsigned char* p, size_t size)
{
    return StartsWith(p, size, kUtf32LeMark) || StartsWith(p, size, kUtf32BeMark) ||
           StartsWith(p, size, kUtf16LeMark) || StartsWith(p, size, kUtf16BeMark);
}

// The lines of a whole UTF-32 or UTF-16 file with its byte-order mark.
void DecodeWideLines(const unsigned char* p, size_t size, const TextLineHandler& onLine)
{
    if (StartsWith(p, size, kUtf32LeMark))
        SplitLines(DecodeUtf32(p + 4, size - 4, false), onLine);
    else if (StartsWith(p, size, kUtf32BeMark))
        SplitLines(DecodeUtf32(p + 4, size - 4, true), onLine);
    else if (StartsWith(p, size, kUtf16LeMark))
        SplitLines(DecodeUtf16(p + 2, size - 2, false), onLine);
    else
        SplitLines(DecodeUtf16(p + 2, size - 2, true), onLine);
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

wxString SkipLeadingSpace(const wxString& text, size_t from)
{
    size_t i = from;
    while (i < text.length() && IsDataSpace(text[i]))
        ++i;
    return text.Mid(i);
}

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
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

namespace
{

// A stored file read a piece at a time, failing once it holds more than its limit: a regular file
// may still grow while it is read.
class LimitedReader
{
public:
    LimitedReader(wxFile& file, wxFileOffset limit) : m_file(file), m_limit(limit) {}

    // The number of bytes read, 0 at the end.
    ResultOr<size_t> Read(void* buffer, size_t size)
    {
        const ResultOr<size_t> got = platform::ReadStoredFilePiece(m_file, buffer, size);
        if (!got)
            return got;
        m_total += static_cast<wxFileOffset>(*got);
        if (m_total > m_limit)
            return Result::Fail(platform::TooLargeReason(m_limit));
        return got;
    }

    // Appends the rest of the file to `bytes`.
    template <typename Bytes> Result ReadRest(Bytes& bytes)
    {
        const size_t piece = 65536;
        for (;;)
        {
            const size_t filled = bytes.size();
            bytes.resize(filled + piece);
            const ResultOr<size_t> got = Read(&bytes[filled], piece);
            bytes.resize(filled + (got ? *got : 0));
            if (!got)
                return got.GetResult();
            if (*got == 0)
                return Result::Ok();
        }
    }

private:
    wxFile& m_file;
    wxFileOffset m_limit;
    wxFileOffset m_total = 0;
};

// Every line handed on, or the reason why not; Absent when there is no file. The lines of a UTF-8
// file go to onBytes as they are; those of a wide file, which is decoded whole, go to onText.
ResultOr<platform::Presence> ReadLinesOf(const wxString& path, const TextLineHandler& onText,
                                         const Utf8LineHandler& onBytes)
{
    wxFile file;
    const ResultOr<platform::Presence> opened = platform::OpenStoredFile(path, kMaxListFileSize, file);
    if (!opened || *opened == platform::Presence::Absent)
        return opened;
    LimitedReader reader(file, kMaxListFileSize);

    // The file is read a piece at a time; the first piece holds the byte-order mark, if any.
    std::vector<unsigned char> piece(65536);
    size_t filled = 0;
    bool atEnd = false;
    while (filled < 4 && !atEnd)
    {
        const ResultOr<size_t> got = reader.Read(piece.data() + filled, piece.size() - filled);
        if (!got)
            return got.GetResult();
        atEnd = *got == 0;
        filled += *got;
    }
    if (HasWideMark(piece.data(), filled))
    {
        // UTF-16 and UTF-32 files are decoded whole.
        piece.resize(filled);
        if (!atEnd)
        {
            if (const Result rest = reader.ReadRest(piece); !rest)
                return rest;
        }
        DecodeWideLines(piece.data(), piece.size(), onText);
        return platform::Presence::Found;
    }

    const size_t mark = StartsWith(piece.data(), filled, kUtf8Mark) ? sizeof kUtf8Mark : 0;
    Utf8LineSplitter splitter(onBytes);
    splitter.Feed(reinterpret_cast<const char*>(piece.data()) + mark, filled - mark);
    while (!atEnd)
    {
        const ResultOr<size_t> got = reader.Read(piece.data(), piece.size());
        if (!got)
            return got.GetResult();
        atEnd = *got == 0;
        splitter.Feed(reinterpret_cast<const char*>(piece.data()), *got);
    }
    splitter.Finish();
    return platform::Presence::Found;
}

} // namespace

ResultOr<StoredBytes> ReadStoredFile(const wxString& path, wxFileOffset maxSize)
{
    wxFile file;
    StoredBytes stored;
    const ResultOr<platform::Presence> opened = platform::OpenStoredFile(path, maxSize, file);
    if (!opened)
        return opened.GetResult();
    stored.presence = *opened;
    if (stored.presence == platform::Presence::Absent)
        return stored;
    LimitedReader reader(file, maxSize);
    if (const Result read = reader.ReadRest(stored.bytes); !read)
        return read;
    return stored;
}

namespace
{

Result PresentOrFailure(const ResultOr<platform::Presence>& read)
{
    if (!read)
        return read.GetResult();
    if (*read == platform::Presence::Absent)
        return Result::Fail(SystemErrorText(ENOENT));
    return Result::Ok();
}

} // namespace

Result ForEachTextLine(const wxString& path, const TextLineHandler& onLine)
{
    return PresentOrFailure(ReadLinesOf(
        path, onLine, [&onLine](const char* line, size_t size) { onLine(DecodeUtf8Line(line, size)); }));
}

Result ForEachUtf8Line(const wxString& path, const Utf8LineHandler& onLine)
{
    return PresentOrFailure(ReadLinesOf(
        path,
        [&onLine](const wxString& line)
        {
            const std::string bytes = TextToUtf8(line);
            onLine(bytes.data(), bytes.size());
        },
        onLine));
}

wxString Utf8ToText(const char* bytes, size_t size)
{
    return DecodeUtf8Line(bytes, size);
}

std::string TextToUtf8(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.mb_str(LosslessUtf8());
    return std::string(utf8.data(), utf8.length());
}

ResultOr<std::vector<wxString>> ReadTextLinesIfPresent(const wxString& path)
{
    std::vector<wxString> lines;
    const TextLineHandler keep = [&lines](const wxString& line) { lines.push_back(line); };
    const ResultOr<platform::Presence> read =
        ReadLinesOf(path, keep, [&keep](const char* line, size_t size) { keep(DecodeUtf8Line(line, size)); });
    if (!read)
        return read.GetResult();
    return lines;
}

Result WriteTextLinesAtomic(const wxString& path, const std::vector<wxString>& lines)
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

Result WriteFileAtomic(const wxString& path, const void* data, size_t size, FileKind kind)
{
    AtomicFile file(path, kind);
    file.Write(data, size);
    return file.Commit();
}

AtomicFile::AtomicFile(const wxString& path, FileKind kind) : m_path(path), m_target(path), m_kind(kind)
{
    wxLogNull noFrameworkMessages;
    // A link that the person keeps at the name (the file itself kept elsewhere) must stay: the file
    // it leads to is the one replaced.
    const ResultOr<wxString> target = platform::ResolveWriteTarget(path);
    if (!target)
    {
        m_failure = target.GetMessage();
        return;
    }
    m_target = *target;
    // What a killed writer of this file left behind goes now, before it piles up.
    platform::RemoveAbandonedTempFiles(m_target);
    // The temporary file sits beside the target so that the rename never crosses file systems.
    const ResultOr<wxString> temp = platform::CreateTempFileBeside(m_target, m_file);
    if (!temp)
    {
        m_failure = temp.GetMessage();
        return;
    }
    m_tempPath = *temp;
}

AtomicFile::~AtomicFile()
{
    if (!m_tempPath.empty())
    {
        wxLogNull noFrameworkMessages;
        m_file.Close();
        wxRemoveFile(m_tempPath);
    }
}

bool AtomicFile::Write(const void* data, size_t size)
{
    if (!m_failure.empty())
        return false;
    if (const Result written = platform::WriteToTempFile(m_file, data, size); !written)
        m_failure = written.GetMessage();
    return m_failure.empty();
}

Result AtomicFile::Commit()
{
    if (m_failure.empty())
    {
        wxLogNull noFrameworkMessages;
        // User data goes to the disk before the rename: a crash must leave the old file or the whole
        // new one. A file that can be made again skips that wait.
        const Result replaced =
            platform::ReplaceWithTempFile(m_file, m_tempPath, m_target, m_kind == FileKind::UserData);
        if (replaced)
            m_tempPath.clear();
        else
            m_failure = replaced.GetMessage();
    }
    // A failed replacement leaves nothing beside the target, whether or not the object lives on.
    if (!m_failure.empty() && !m_tempPath.empty())
    {
        wxLogNull noFrameworkMessages;
        m_file.Close();
        wxRemoveFile(m_tempPath);
        m_tempPath.clear();
    }
    if (m_failure.empty())
        return Result::Ok();
    const wxString name = m_target == m_path
                              ? wxString::Format("\"%s\"", m_path)
                              : wxString::Format(_("\"%s\" (a link to \"%s\")"), m_path, m_target);
    return Result::Fail(wxString::Format(_("Could not write the file %s: %s. Any earlier version of it is "
                                           "unchanged."),
                                         name, m_failure));
}
