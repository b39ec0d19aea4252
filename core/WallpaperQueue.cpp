#include "core/WallpaperQueue.h"

#include <climits>
#include <memory>
#include <utility>
#include <wx/filename.h>
#include <wx/log.h>

#include "core/AppIdentity.h"
#include "core/TextFile.h"
#include "core/platform/SettingsStore.h"

namespace
{

std::unique_ptr<wxConfigBase> OpenStore()
{
    return platform::OpenSettingsStore(kAppName, kVendorName);
}

long long ReadStoredIndex()
{
    // A value the store cannot read as a number counts as absent.
    long stored = 0;
    if (!OpenStore()->Read("WallpaperIndex", &stored))
        return 0;
    return stored;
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

Result LoadItems(const wxString& filePath, std::vector<FileItem>& items)
{
    items.clear();
    if (!wxFileName::Exists(filePath))
        return Result::Ok();
    // Room for the lines at once, guessed from the size (no line is shorter than a few bytes):
    // reserved room that stays unused costs no memory.
    const wxULongLong size = wxFileName::GetSize(filePath);
    if (size != wxInvalidSize && size < 1u << 30)
        items.reserve(static_cast<size_t>(size.GetValue() / 32));
    const bool read = ForEachTextLine(filePath,
                                      [&items](const wxString& line)
                                      {
                                          const size_t bar = line.find('|');
                                          if (bar == wxString::npos)
                                              return;
                                          items.emplace_back(SkipLeadingSpace(line, bar + 1),
                                                             ParseLeadingInt(line.substr(0, bar)));
                                      });
    // Part of a list is no list: the caller treats the file as unreadable.
    if (read)
        return Result::Ok();
    items.clear();
    return Result::Fail(GetReadFailureText(filePath));
}

int ReadIndex()
{
    const long long value = ReadStoredIndex();
    if (value < INT_MIN)
        return INT_MIN;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

void WriteIndex(int index)
{
    OpenStore()->Write("WallpaperIndex", index);
}

int CountLines(const wxString& filePath)
{
    std::vector<wxString> lines;
    if (!ReadTextLines(filePath, lines))
        return 0;
    return lines.size() > INT_MAX ? INT_MAX : static_cast<int>(lines.size());
}

int StepIndex(const wxString& filePath, StepDirection direction)
{
    if (!wxFileName::FileExists(filePath))
    {
        wxLogDebug("WARNING: wallpaper-list doesnot exist!");
        return -1;
    }
    const int count = CountLines(filePath);
    if (count == 0)
    {
        wxLogDebug("WARNING: wallpaper-list is empty!");
        return -1;
    }
    // Read, step and write back as one: two changers started together must step twice, not both
    // land on the same picture. Taken only when a position will be written: a run without a queue
    // leaves no trace.
    platform::SettingsStoreLock lock;
    // 64-bit arithmetic: a stored value at the edge of int must wrap like any other, not overflow.
    long long index = ReadStoredIndex();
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
        index = count - 1;
    index %= count;
    const int position = static_cast<int>(index);
    WriteIndex(position);
    wxLogDebug("INFO: current wallpaper index = %d", position);
    return position;
}

int CurrentPosition(const wxString& filePath)
{
    long stored = -1;
    if (!OpenStore()->Read("WallpaperIndex", &stored) || stored < 0)
        return -1;
    const int count = CountLines(filePath);
    return stored < count ? static_cast<int>(stored) : -1;
}

wxString ReadFileName(const wxString& filePath, int position)
{
    std::vector<wxString> lines;
    if (!ReadTextLines(filePath, lines))
    {
        wxLogDebug("WARNING: wallpaper-list doesnot exist!");
        return wxString();
    }
    if (lines.empty())
    {
        wxLogDebug("WARNING: wallpaper-list is empty!");
        return wxString();
    }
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
