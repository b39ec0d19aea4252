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

wxString QueueEntries::Path(size_t index) const
{
    const std::string_view bytes = PathBytes(index);
    return Utf8ToText(bytes.data(), bytes.size());
}

void QueueEntries::Reserve(size_t count, size_t bytes)
{
    m_entries.reserve(count);
    m_bytes.reserve(bytes);
}

void QueueEntries::Append(std::string_view pathBytes, int folderId)
{
    // A path longer than a length can say is no path any folder holds; it is cut, as a file of
    // more than the list files' limit is refused.
    const size_t length = std::min<size_t>(pathBytes.size(), UINT32_MAX);
    m_entries.push_back({m_bytes.size(), static_cast<uint32_t>(length), folderId});
    m_bytes.append(pathBytes.data(), length);
}

void QueueEntries::Append(const wxString& path, int folderId)
{
    Append(std::string_view(TextToUtf8(path)), folderId);
}

void QueueEntries::Erase(size_t index)
{
    if (index >= m_entries.size())
        return;
    m_unusedBytes += m_entries[index].length;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    Compact();
}

std::vector<size_t> QueueEntries::EraseFolder(int folderId)
{
    std::vector<size_t> removed;
    size_t kept = 0;
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].folderId == folderId)
        {
            removed.push_back(i);
            m_unusedBytes += m_entries[i].length;
        }
        else
            m_entries[kept++] = m_entries[i];
    }
    m_entries.resize(kept);
    Compact();
    return removed;
}

void QueueEntries::Clear()
{
    m_entries.clear();
    m_bytes.clear();
    m_unusedBytes = 0;
}

void QueueEntries::Compact()
{
    if (m_unusedBytes <= m_bytes.size() / 2)
        return;
    std::string bytes;
    bytes.reserve(m_bytes.size() - m_unusedBytes);
    for (Entry& entry : m_entries)
    {
        const size_t offset = bytes.size();
        bytes.append(m_bytes, entry.offset, entry.length);
        entry.offset = offset;
    }
    m_bytes.swap(bytes);
    m_unusedBytes = 0;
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
    char number[16];
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const std::string_view path = entries.PathBytes(i);
        // One line per entry: a path with a line break (only from a folder whose own name has one)
        // would split into a cut path and a second, made-up entry, so it is left out.
        if (path.find_first_of("\r\n") != std::string_view::npos)
            continue;
        const int length = std::snprintf(number, sizeof number, "%d | ", entries.FolderId(i));
        bytes.append(number, static_cast<size_t>(length));
        bytes.append(path);
        bytes += "\r\n";
    }
    return WriteFileAtomic(filePath, bytes.data(), bytes.size());
}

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
    if (size != wxInvalidSize && size < 1u << 30)
        entries.Reserve(static_cast<size_t>(size.GetValue() / 32), static_cast<size_t>(size.GetValue()));
    const Result read = ForEachUtf8Line(filePath,
                                        [&entries](const char* line, size_t length)
                                        {
                                            const std::string_view text(line, length);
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

ResultOr<std::vector<wxString>> ReadLines(const wxString& filePath)
{
    ResultOr<std::vector<wxString>> lines = ReadTextLinesIfPresent(filePath);
    if (!lines)
        return QueueReadFailure(filePath, lines.GetResult());
    if (lines->empty())
        wxLogDebug("WARNING: wallpaper-list is empty!");
    return lines;
}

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

ResultOr<int> ReadIndex()
{
    long stored = 0;
    const Result read = storage::Read(storage::Place::Settings, [&stored](const storage::StoredValues& values)
                                      { stored = ReadStoredIndex(values); });
    if (!read)
        return read;
    return stored < INT_MIN ? INT_MIN : stored > INT_MAX ? INT_MAX : static_cast<int>(stored);
}

Result WriteIndex(int index)
{
    return storage::Change(storage::Place::Settings,
                           [index](storage::StoredValues& values)
                           {
                               values.WriteNumber(stored_key::kWallpaperIndex, index);
                               return Result::Ok();
                           });
}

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
    return stored >= 0 && static_cast<unsigned long>(stored) < count ? static_cast<int>(stored) : -1;
}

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
