// The wallpaper queue file (wallpapers.dat) and the queue position "WallpaperIndex".
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <wx/string.h>

#include "base/Result.h"

struct FileItem
{
    wxString m_path;
    int m_folderId = 0;

    FileItem() = default;
    FileItem(const wxString& path, int folderId) : m_path(path), m_folderId(folderId) {}
    FileItem(const FileItem&) = default;
    FileItem& operator=(const FileItem&) = default;

    // The framework's string has no move of its own, only a swap. Without these, every move of an
    // item, as when a library's list grows or is shuffled, would copy its path.
    FileItem(FileItem&& other) noexcept : m_folderId(other.m_folderId) { m_path.swap(other.m_path); }
    FileItem& operator=(FileItem&& other) noexcept
    {
        m_path.swap(other.m_path);
        m_folderId = other.m_folderId;
        return *this;
    }
};

/// The queue's entries as the configuration window keeps them: each path as the bytes the queue file
/// stores it in (UTF-8, see files/TextFile.h), its folder part once for all the pictures of that
/// folder and its file name in one block with the others. A library of a hundred thousand pictures
/// holds a few megabytes here, where a framework string per path held four bytes per character and
/// its own allocation.
class QueueEntries
{
public:
    QueueEntries() = default;
    // A copy makes its own index: the index's keys point into the folder parts of its own entries.
    QueueEntries(const QueueEntries& other);
    QueueEntries& operator=(const QueueEntries& other);
    QueueEntries(QueueEntries&&) = default;
    QueueEntries& operator=(QueueEntries&&) = default;

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    /// The path as the file stores it.
    std::string PathBytes(size_t index) const;
    /// Appends the path as the file stores it to `out`.
    void AppendPathBytes(size_t index, std::string& out) const;
    /// The path in its two parts: up to and with its last '/' or '\\' (empty when it has none), and the
    /// file name after that. Valid until the entries next change.
    std::string_view FolderPartBytes(size_t index) const { return m_locations[m_entries[index].location]; }
    std::string_view NameBytes(size_t index) const { return NameOf(m_entries[index]); }
    wxString Path(size_t index) const;
    int FolderId(size_t index) const { return m_entries[index].folderId; }
    FileItem Item(size_t index) const { return FileItem(Path(index), FolderId(index)); }

    /// Room for `count` entries of `bytes` path bytes in all.
    void Reserve(size_t count, size_t bytes);
    void Append(std::string_view pathBytes, int folderId);
    void Append(const wxString& path, int folderId);

    /// Exchanges two entries.
    void Swap(size_t i, size_t j) { std::swap(m_entries[i], m_entries[j]); }
    void Erase(size_t index);
    /// Removes every entry of that folder; the positions they had, in ascending order.
    std::vector<size_t> EraseFolder(int folderId);
    void Clear();

private:
    struct Entry
    {
        size_t name;       // where the name's length, then the name, starts in m_names
        uint32_t location; // the folder part: an index into m_locations
        int folderId;
    };
    std::string_view NameOf(const Entry& entry) const;
    // Drops the names and folder parts of removed entries once they are most of what is kept.
    void Compact();

    std::string m_names;
    // The folder parts, each once; a deque, so that the index's keys stay where they are.
    std::deque<std::string> m_locations;
    std::unordered_map<std::string_view, uint32_t> m_locationIndex;
    std::vector<Entry> m_entries;
    uint32_t m_lastLocation = 0;
    size_t m_unusedBytes = 0;
};

/// The way one change steps through the queue.
enum class StepDirection
{
    Previous,
    Next
};

namespace WallpaperQueue
{

wxString GetFilePath(const wxString& dataDir);

/// Replaces the file as a whole (temporary file renamed over it). On failure the old file is left as
/// it was and the message says why.
Result SaveItems(const wxString& filePath, const std::vector<FileItem>& items);
Result SaveEntries(const wxString& filePath, const QueueEntries& entries);

/// The file's records in order; an absent file gives an empty list. A file that exists but cannot be
/// read (or only in part) fails with the reason alone.
ResultOr<std::vector<FileItem>> LoadItems(const wxString& filePath);
ResultOr<QueueEntries> LoadEntries(const wxString& filePath);

/// All lines of the queue file, read once for a change. An absent file is an empty queue; one that
/// exists but cannot be read fails with a message that names it and the reason.
ResultOr<std::vector<wxString>> ReadLines(const wxString& filePath);

/// True only when a change would certainly find nothing to do: no queue file, or a readable one
/// without a line. Reads no file longer than a byte-order mark, so it stays cheap for a large queue.
bool IsKnownEmpty(const wxString& filePath);

/// The stored position; 0 when absent (or not a number), clamped to int.
ResultOr<int> ReadIndex();
Result WriteIndex(int index);

/// Steps "WallpaperIndex" over a queue of `count` lines (more than none) with wrap-around and stores
/// it, as one change of the store: two changers started together step twice. The new position; on
/// failure nothing is stored.
ResultOr<int> StepIndex(size_t count, StepDirection direction);

/// The position of the picture shown now, for drawing it again: the stored position when it names
/// a line of a queue of `count` lines, else -1 (no change since the queue was last written; no line
/// has that number, see PicturePathAt). Reads only; the position stays as it is.
ResultOr<int> CurrentPosition(size_t count);

/// The picture path on that line of the queue, or an empty string (no such line, no "|", picture
/// missing).
wxString PicturePathAt(const std::vector<wxString>& lines, int position);

} // namespace WallpaperQueue
