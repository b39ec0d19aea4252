#include "storage/WallpaperQueue.h"

#include <climits>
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

} // namespace

namespace WallpaperQueue
{

wxString GetFilePath(const wxString& dataDir)
{
    return JoinDataPath(dataDir, "wallpapers.dat");
}

Result SaveItems(const wxString& filePath, const std::vector<FileItem>& items)
{
    std::vector<wxString> lines;
    lines.reserve(items.size());
    for (const FileItem& item : items)
    {
        // One line per entry: a path with a line break (only from a folder whose own name has one)
        // would split into a cut path and a second, made-up entry, so it is left out.
        if (item.m_path.find_first_of(wxT("\r\n")) != wxString::npos)
            continue;
        lines.push_back(wxString::Format("%d | %s", item.m_folderId, item.m_path));
    }
    return WriteTextLinesAtomic(filePath, lines);
}

ResultOr<std::vector<FileItem>> LoadItems(const wxString& filePath)
{
    std::vector<FileItem> items;
    if (!wxFileName::Exists(filePath))
        return items;
    // Room for the lines at once, guessed from the size (no line is shorter than a few bytes):
    // reserved room that stays unused costs no memory.
    const wxULongLong size = wxFileName::GetSize(filePath);
    if (size != wxInvalidSize && size < 1u << 30)
        items.reserve(static_cast<size_t>(size.GetValue() / 32));
    const Result read = ForEachTextLine(filePath,
                                        [&items](const wxString& line)
                                        {
                                            const size_t bar = line.find('|');
                                            if (bar == wxString::npos)
                                                return;
                                            items.emplace_back(SkipLeadingSpace(line, bar + 1),
                                                               ParseLeadingInt(line.substr(0, bar)));
                                        });
    // Part of a list is no list: the caller treats the file as unreadable.
    if (!read)
        return read;
    return items;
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
