/*
 * Holds the wallpaper queue in memory, moves it to and from its text file, and keeps the position
 * in the settings store. QueueEntries splits a path into a shared folder part and a name packed
 * into one byte buffer, and joins the two again when a path is asked for. Saving writes one line
 * per entry with the folder id, a bar and the path; loading cuts each line at its first bar. The
 * position lives apart from the file, so the functions that step or check it are given the number
 * of lines by the caller, and a stored position can lie outside the queue.
 */
#include "storage/WallpaperQueue.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "files/TextFile.h"
#include "storage/AppIdentity.h"
#include "storage/Store.h"
#include "storage/StoredKeys.h"

namespace
{

// A value the store cannot read as a number counts as absent, and reads as 0.
long ReadStoredIndex(const storage::StoredValues& values)
{
    long stored = 0;
    if (!values.ReadNumber(stored_key::kWallpaperIndex, stored))
        return 0;
    return stored;
}

Result QueueReadFailure(const wxString& filePath, const Result& read)
{
    return Result::Fail(
        wxString::Format(_("The wallpaper queue \"%s\" cannot be read: %s."), filePath, read.GetMessage()));
}

// The byte forms of SkipLeadingSpace and ParseLeadingInt (files/TextFile.h), for lines kept as
// UTF-8: white space and digits are single bytes there.
bool IsDataSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view SkipLeadingSpace(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsDataSpace(text[i]))
        ++i;
    return text.substr(i);
}

// Text without leading digits gives 0, and whatever follows the digits is ignored, so "12 " gives
// 12.
int ParseLeadingInt(std::string_view text)
{
    const std::string_view rest = SkipLeadingSpace(text);
    size_t i = 0;
    bool negative = false;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-'))
    {
        negative = rest[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i)
    {
        value = value * 10 + (rest[i] - '0');
        // Capping after each digit keeps the next multiplication far inside long long, however
        // many digits follow. The cap is one above INT_MAX so that "-2147483648" still comes out
        // exactly; a positive number that reaches it is brought down to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

} // namespace

namespace
{

// A name's length goes before it, seven bits a byte, the last byte without its high bit: one byte
// for any name shorter than 128 bytes.
void AppendLength(std::string& out, size_t length)
{
    // The low seven bits go first. A length of 300 is written as 0xAC (44 with the high bit set)
    // and then 0x02, because 44 + 2 * 128 = 300.
    while (length >= 0x80)
    {
        out += static_cast<char>(0x80 | (length & 0x7F));
        length >>= 7;
    }
    out += static_cast<char>(length);
}

// Must count exactly the bytes AppendLength writes, since the count of unused bytes relies on it:
// 127 takes one byte, 128 takes two, 16384 takes three.
size_t LengthSize(size_t length)
{
    size_t size = 1;
    for (; length >= 0x80; length >>= 7)
        ++size;
    return size;
}

} // namespace

QueueEntries& QueueEntries::operator=(const QueueEntries& other)
{
    // The copy is completed in a temporary and then moved in, so a failure while copying leaves
    // this object unchanged.
    if (this != &other)
        *this = QueueEntries(other);
    return *this;
}

QueueEntries::QueueEntries(const QueueEntries& other)
    : m_names(other.m_names), m_locations(other.m_locations), m_entries(other.m_entries),
      m_lastLocation(other.m_lastLocation), m_unusedBytes(other.m_unusedBytes)
{
    // The index is rebuilt from this object's own folder parts instead of being copied. The
    // numbers stay the same because a folder's number is its place in m_locations.
    for (size_t i = 0; i < m_locations.size(); ++i)
        m_locationIndex.emplace(m_locations[i], static_cast<uint32_t>(i));
}

std::string_view QueueEntries::NameOf(const Entry& entry) const
{
    // entry.name is the offset of the length prefix, not of the first character. The loop undoes
    // AppendLength and leaves `at` on the name itself. The view points into m_names, so it must
    // not be kept across an append, a compaction or a clear.
    size_t at = entry.name;
    size_t length = 0;
    for (unsigned shift = 0;; shift += 7)
    {
        const unsigned char byte = static_cast<unsigned char>(m_names[at++]);
        length |= static_cast<size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    return std::string_view(m_names.data() + at, length);
}

// Adds to `out` without clearing it, which lets a caller reuse one buffer for many paths. The
// index is not checked, so it must be below the number of entries.
void QueueEntries::AppendPathBytes(size_t index, std::string& out) const
{
    const Entry& entry = m_entries[index];
    out += m_locations[entry.location];
    out += NameOf(entry);
}

std::string QueueEntries::PathBytes(size_t index) const
{
    std::string path;
    AppendPathBytes(index, path);
    return path;
}

wxString QueueEntries::Path(size_t index) const
{
    const std::string bytes = PathBytes(index);
    return Utf8ToText(bytes.data(), bytes.size());
}

void QueueEntries::Reserve(size_t count, size_t bytes)
{
    m_entries.reserve(count);
    // Most of a path is its folder, kept once; the rest is a guess that unused room costs nothing.
    m_names.reserve(bytes / 2);
}

void QueueEntries::Append(std::string_view pathBytes, int folderId)
{
    // The folder part ends with the last separator of either kind: a queue file may come from
    // either system, and a path is the same bytes wherever it is cut.
    const size_t last = pathBytes.find_last_of("/\\");
    // The separator stays with the folder part, so joining is plain concatenation: "/a/b/c.jpg"
    // becomes "/a/b/" and "c.jpg". A path without a separator gets an empty folder part, which is
    // stored and shared like any other.
    const size_t split = last == std::string_view::npos ? 0 : last + 1;
    const std::string_view location = pathBytes.substr(0, split);
    const std::string_view name = pathBytes.substr(split);

    // A folder's pictures mostly come one after the other: the last folder part is tried first.
    uint32_t locationIndex = m_lastLocation;
    // The bounds test covers the empty queue, where m_lastLocation is 0 but there is no folder
    // part to compare with.
    if (locationIndex >= m_locations.size() || m_locations[locationIndex] != location)
    {
        const auto found = m_locationIndex.find(location);
        if (found != m_locationIndex.end())
            locationIndex = found->second;
        else
        {
            locationIndex = static_cast<uint32_t>(m_locations.size());
            m_locations.emplace_back(location);
            m_locationIndex.emplace(m_locations.back(), locationIndex);
        }
        m_lastLocation = locationIndex;
    }
    // The entry is added before its name because the current size of m_names is where the length
    // prefix is about to go.
    m_entries.push_back({m_names.size(), locationIndex, folderId});
    AppendLength(m_names, name.size());
    m_names.append(name);
}

void QueueEntries::Append(const wxString& path, int folderId)
{
    // The converted bytes live until the end of this statement, long enough for the other Append
    // to copy them.
    Append(std::string_view(TextToUtf8(path)), folderId);
}

// An index past the end is ignored. Later entries move down by one, while the name's bytes stay in
// m_names and are only counted as unused until Compact drops them.
void QueueEntries::Erase(size_t index)
{
    if (index >= m_entries.size())
        return;
    const size_t length = NameOf(m_entries[index]).size();
    m_unusedBytes += LengthSize(length) + length;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    Compact();
}

// Returns the removed indices in ascending order, as they were before the call. With folder ids 1,
// 2, 1, erasing folder 1 returns 0 and 2 and leaves one entry.
std::vector<size_t> QueueEntries::EraseFolder(int folderId)
{
    std::vector<size_t> removed;
    size_t kept = 0;
    // Kept entries slide forward in one pass and hold their order; `kept` never passes `i`, so no
    // entry is overwritten before it has been looked at.
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].folderId == folderId)
        {
            removed.push_back(i);
            const size_t length = NameOf(m_entries[i]).size();
            m_unusedBytes += LengthSize(length) + length;
        }
        else
            m_entries[kept++] = m_entries[i];
    }
    m_entries.resize(kept);
    Compact();
    return removed;
}

// Entries refer to names by offset and to folder parts by number, so all of these have to be
// emptied together.
void QueueEntries::Clear()
{
    m_entries.clear();
    m_names.clear();
    m_locations.clear();
    m_locationIndex.clear();
    m_lastLocation = 0;
    m_unusedBytes = 0;
}

void QueueEntries::Compact()
{
    // Rebuilding waits until more than half of the bytes are unused: of 100 bytes, 50 unused are
    // left alone and 51 start it. This spares most removals the cost of copying every name.
    if (m_unusedBytes <= m_names.size() / 2)
        return;
    QueueEntries packed;
    packed.m_names.reserve(m_names.size() - m_unusedBytes);
    packed.m_entries.reserve(m_entries.size());
    // Appending the entries afresh also drops folder parts that no entry uses any more. A name
    // holds no separator, so each joined path is cut at the same place again, and the order of the
    // entries is kept.
    for (const Entry& entry : m_entries)
    {
        std::string path = m_locations[entry.location];
        path += NameOf(entry);
        packed.Append(std::string_view(path), entry.folderId);
    }
    std::swap(*this, packed);
}

namespace WallpaperQueue
{

wxString GetFilePath(const wxString& dataDir)
{
    return JoinDataPath(dataDir, "wallpapers.dat");
}

Result SaveItems(const wxString& filePath, const std::vector<FileItem>& items)
{
    QueueEntries entries;
    for (const FileItem& item : items)
        entries.Append(item.m_path, item.m_folderId);
    return SaveEntries(filePath, entries);
}

Result SaveEntries(const wxString& filePath, const QueueEntries& entries)
{
    std::string bytes;
    bytes.reserve(entries.size() * 80);
    // The longest text is "-2147483648 | ", 14 characters, which fits with its terminator.
    char number[16];
    std::string path;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        path.clear();
        entries.AppendPathBytes(i, path);
        // One line per entry: a path with a line break (only from a folder whose own name has one)
        // would split into a cut path and a second, made-up entry, so it is left out.
        if (path.find_first_of("\r\n") != std::string::npos)
            continue;
        const int length = std::snprintf(number, sizeof number, "%d | ", entries.FolderId(i));
        bytes.append(number, static_cast<size_t>(length));
        bytes.append(path);
        bytes += "\r\n";
    }
    return WriteFileAtomic(filePath, bytes.data(), bytes.size());
}

// A missing file gives an empty list and not a failure, as in LoadEntries.
ResultOr<std::vector<FileItem>> LoadItems(const wxString& filePath)
{
    ResultOr<QueueEntries> entries = LoadEntries(filePath);
    if (!entries)
        return entries.GetResult();
    std::vector<FileItem> items;
    items.reserve(entries->size());
    for (size_t i = 0; i < entries->size(); ++i)
        items.push_back(entries->Item(i));
    return items;
}

ResultOr<QueueEntries> LoadEntries(const wxString& filePath)
{
    QueueEntries entries;
    if (!wxFileName::Exists(filePath))
        return entries;
    // Room for the lines at once, guessed from the size (no line is shorter than a few bytes):
    // reserved room that stays unused costs no memory.
    const wxULongLong size = wxFileName::GetSize(filePath);
    // For a size that is unknown or at least 1 GiB nothing is reserved, and the list simply grows
    // while it is read.
    if (size != wxInvalidSize && size < 1u << 30)
        entries.Reserve(static_cast<size_t>(size.GetValue() / 32), static_cast<size_t>(size.GetValue()));
    const Result read = ForEachUtf8Line(filePath,
                                        [&entries](const char* line, size_t length)
                                        {
                                            const std::string_view text(line, length);
                                            // Only the first bar separates, so a path may contain
                                            // bars itself: "3 | /a|b.jpg" gives folder 3 and
                                            // "/a|b.jpg". A line without a bar adds no entry.
                                            const size_t bar = text.find('|');
                                            if (bar == std::string_view::npos)
                                                return;
                                            entries.Append(SkipLeadingSpace(text.substr(bar + 1)),
                                                           ParseLeadingInt(text.substr(0, bar)));
                                        });
    // Part of a list is no list: the caller treats the file as unreadable.
    if (!read)
        return read;
    return entries;
}

// A failure is wrapped in a message that names the queue file. An empty list counts as success and
// is only logged.
ResultOr<std::vector<wxString>> ReadLines(const wxString& filePath)
{
    ResultOr<std::vector<wxString>> lines = ReadTextLinesIfPresent(filePath);
    if (!lines)
        return QueueReadFailure(filePath, lines.GetResult());
    if (lines->empty())
        wxLogDebug("WARNING: wallpaper-list is empty!");
    return lines;
}

// True only when the file does not exist or was read and found to have no lines. An unknown size
// or a failed read gives false, because nothing is known then.
bool IsKnownEmpty(const wxString& filePath)
{
    if (!wxFileName::Exists(filePath))
        return true;
    // A file longer than any byte-order mark has a line.
    const wxULongLong size = wxFileName::GetSize(filePath);
    if (size == wxInvalidSize || size > 4)
        return false;
    const ResultOr<std::vector<wxString>> lines = ReadTextLinesIfPresent(filePath);
    return lines && lines->empty();
}

// An absent position reads as 0. The result is not compared with the length of any queue, so it
// may lie beyond the last line.
ResultOr<int> ReadIndex()
{
    long stored = 0;
    const Result read = storage::Read(storage::Place::Settings, [&stored](const storage::StoredValues& values)
                                      { stored = ReadStoredIndex(values); });
    if (!read)
        return read;
    // Where long is wider than int, a stored value outside int is held to the nearest end instead
    // of being cut to its low bits.
    return stored < INT_MIN ? INT_MIN : stored > INT_MAX ? INT_MAX : static_cast<int>(stored);
}

// Stores the number without a range check; CurrentPosition later reports one outside the queue as
// -1.
Result WriteIndex(int index)
{
    return storage::Change(storage::Place::Settings,
                           [index](storage::StoredValues& values)
                           {
                               values.WriteNumber(stored_key::kWallpaperIndex, index);
                               return Result::Ok();
                           });
}

// Reading, stepping and writing happen inside one Change, so two programs stepping at the same
// time each move the position. An empty queue fails before the store is touched.
ResultOr<int> StepIndex(size_t count, StepDirection direction)
{
    // A queue has at most INT_MAX reachable lines: the position is a 32-bit value.
    const long long lines = count > INT_MAX ? INT_MAX : static_cast<long long>(count);
    if (lines == 0)
        return Result::Fail(_("The wallpaper queue is empty."));
    int stepped = -1;
    const Result stored = storage::Change(storage::Place::Settings,
                                          [lines, direction, &stepped](storage::StoredValues& values)
                                          {
                                              // 64-bit arithmetic: a stored value at the edge of int must
                                              // wrap like any other, not overflow.
                                              long long index = ReadStoredIndex(values);
                                              wxLogDebug("INFO: wallpaper index (registry) = %lld", index);
                                              if (direction == StepDirection::Previous)
                                              {
                                                  wxLogDebug("INFO: Command = Previous Wallpaper");
                                                  --index;
                                              }
                                              else
                                              {
                                                  wxLogDebug("INFO: Command = Next Wallpaper");
                                                  ++index;
                                              }
                                              // With 5 lines, Next from 4 gives 5 and wraps to 0,
                                              // and Previous from 0 gives -1 and becomes 4. A
                                              // position left over from a longer queue is folded
                                              // in: Previous from 12 gives 11, then 1. Any
                                              // negative result goes to the last line, which also
                                              // keeps the remainder from being negative.
                                              if (index < 0)
                                                  index = lines - 1;
                                              index %= lines;
                                              stepped = static_cast<int>(index);
                                              values.WriteNumber(stored_key::kWallpaperIndex, stepped);
                                              return Result::Ok();
                                          });
    if (!stored)
        return stored;
    wxLogDebug("INFO: current wallpaper index = %d", stepped);
    return stepped;
}

// Unlike ReadIndex, an absent position is told apart from the first line: it gives -1, as does a
// position outside the queue. With a count of 5, a stored 4 is returned and a stored 5 gives -1.
ResultOr<int> CurrentPosition(size_t count)
{
    long stored = -1;
    const Result read = storage::Read(storage::Place::Settings,
                                      [&stored](const storage::StoredValues& values)
                                      {
                                          if (!values.ReadNumber(stored_key::kWallpaperIndex, stored))
                                              stored = -1;
                                      });
    if (!read)
        return read;
    // The sign is tested first, since a negative number would turn into a huge one in the unsigned
    // comparison.
    return stored >= 0 && static_cast<unsigned long>(stored) < count ? static_cast<int>(stored) : -1;
}

// Every miss gives an empty string: a position outside the lines (including the -1 of
// CurrentPosition), a line without a bar, an empty path, or a path where no file exists now.
wxString PicturePathAt(const std::vector<wxString>& lines, int position)
{
    if (position < 0 || static_cast<size_t>(position) >= lines.size())
        return wxString();
    const wxString& line = lines[position];
    const int bar = line.Find('|');
    if (bar == wxNOT_FOUND)
        return wxString();
    const wxString path = SkipLeadingSpace(line.Mid(bar + 1));
    wxLogDebug("INFO: wallpaper filename = %s", path);
    if (path.empty() || !wxFileName::FileExists(path))
        return wxString();
    return path;
}

} // namespace WallpaperQueue
