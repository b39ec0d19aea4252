#include "library/PictureList.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <wx/log.h>

#include "files/TextFile.h"
#include "library/ListFile.h"
#include "storage/Paths.h"

namespace
{

// The file name without folder and extension, the text that find looks in. Separators and the dot
// are single bytes in the stored UTF-8, so the name is cut before it is decoded.
wxString GetBaseName(std::string_view path)
{
    const char separators[] = {static_cast<char>(platform::PathSeparator()), '/', '\0'};
    size_t start = path.find_last_of(separators);
    start = start == std::string_view::npos ? 0 : start + 1;
    const size_t dot = path.rfind('.');
    const size_t end = dot != std::string_view::npos && dot > start ? dot : path.size();
    return Utf8ToText(path.data() + start, end - start);
}

} // namespace

PictureList::PictureList(const wxString& filePath) : m_filePath(filePath) {}

Result PictureList::Load()
{
    wxLogDebug(wxT("INFO: Opening %s..."), m_filePath);
    m_modified = false;
    ResultOr<QueueEntries> read = WallpaperQueue::LoadEntries(m_filePath);
    m_unreadable = !read;
    if (!read)
    {
        m_items.Clear();
        return ListReadFailure(ListKind::Pictures, m_filePath, read.GetMessage());
    }
    m_items = *std::move(read);
    return Result::Ok();
}

Result PictureList::Save()
{
    if (!m_modified)
        return Result::Ok();
    if (m_unreadable && m_items.empty())
        return Result::Ok();
    const Result written = WallpaperQueue::SaveEntries(m_filePath, m_items);
    if (!written)
        return ListSaveFailure(ListKind::Pictures, written);
    m_modified = false;
    m_unreadable = false;
    // The list is stored; a position that could not be reset is a failure of its own to tell.
    return WallpaperQueue::WriteIndex(-1);
}

void PictureList::Append(int folderId, const wxArrayString& paths)
{
    m_modified = true;
    for (const wxString& path : paths)
        m_items.Append(path, folderId);
}

std::vector<size_t> PictureList::RemoveFolder(int folderId)
{
    m_modified = true;
    return m_items.EraseFolder(folderId);
}

void PictureList::Remove(size_t index)
{
    if (index >= m_items.size())
        return;
    m_modified = true;
    m_items.Erase(index);
}

void PictureList::Clear()
{
    m_modified = true;
    m_items.Clear();
}

void PictureList::Shuffle(unsigned seed)
{
    m_modified = true;
    std::srand(seed);
    const size_t n = m_items.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The partner comes from 0..32767, the range the queue's shuffle has always drawn from
        // (glibc's rand() reaches further).
        const size_t r = static_cast<size_t>(std::rand() % 32768);
        m_items.Swap(i, r % n);
    }
}

int PictureList::FindNext(const wxString& text, int selected) const
{
    const int n = static_cast<int>(m_items.size());
    if (n == 0)
        return -1;
    const wxString needle = text.Lower();
    const bool hasSelection = selected >= 0 && selected < n;
    const int start = hasSelection ? selected + 1 : 0;
    const int count = hasSelection ? n - 1 : n;
    std::string path;
    for (int step = 0; step < count; ++step)
    {
        const int index = (start + step) % n;
        path.clear();
        m_items.AppendPathBytes(static_cast<size_t>(index), path);
        if (GetBaseName(path).Lower().find(needle) != wxString::npos)
            return index;
    }
    return -1;
}

std::vector<FileItem> PictureList::GetItems() const
{
    std::vector<FileItem> items;
    items.reserve(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i)
        items.push_back(m_items.Item(i));
    return items;
}

wxString PictureList::GetDisplayName(size_t index) const
{
    // The same cut as below, on the stored bytes: the separator is one byte in UTF-8, so only the
    // shown text is decoded, once. When the stored folder part ends with the separator, the path up
    // to its last separator is that part, and the name is stored on its own; otherwise the path is
    // put together. The buffers serve every line of a fill, without an allocation per line.
    const char separator = static_cast<char>(platform::PathSeparator());
    const std::string_view head = m_items.FolderPartBytes(index);
    thread_local std::string stored;
    std::string_view path;
    std::string_view name;
    size_t last = std::string_view::npos;
    if (head.size() >= 2 && head.back() == separator)
    {
        path = head;
        last = head.size() - 1;
        name = m_items.NameBytes(index);
    }
    else
    {
        stored.clear();
        m_items.AppendPathBytes(index, stored);
        path = stored;
        last = path.rfind(separator);
        name = last == std::string_view::npos ? path : path.substr(last + 1);
    }
    const bool hasVolume = separator == '\\' && path.size() >= 2 && path[1] == ':';
    const size_t root = hasVolume ? 2 : 0;
    std::string_view folder;
    if (last != std::string_view::npos && last > root)
    {
        const size_t previous = path.rfind(separator, last - 1);
        const size_t start = previous == std::string_view::npos || previous < root ? root : previous + 1;
        folder = path.substr(start, last - start);
    }
    thread_local std::string text;
    text.clear();
    if (hasVolume)
    {
        text += path[0];
        text += ':';
    }
    text += separator;
    text += "...";
    text += separator;
    text += folder;
    text += separator;
    text += name;
    return Utf8ToText(text.data(), text.size());
}

wxString PictureList::GetDisplayName(const wxString& path)
{
    return GetDisplayName(path, platform::PathSeparator());
}

wxString PictureList::GetDisplayName(const wxString& path, wxChar separator)
{
    const size_t last = path.rfind(separator);
    const wxString name = last == wxString::npos ? path : path.substr(last + 1);

    // Only a drive letter counts as a volume; other paths show the separator alone in its place.
    const bool hasVolume = separator == '\\' && path.length() >= 2 && path[1] == ':';
    const size_t root = hasVolume ? 2 : 0;
    wxString folder;
    if (last != wxString::npos && last > root)
    {
        const size_t previous = path.rfind(separator, last - 1);
        const size_t start = previous == wxString::npos || previous < root ? root : previous + 1;
        folder = path.substr(start, last - start);
    }

    wxString text;
    text.reserve(name.length() + folder.length() + 8);
    if (hasVolume)
    {
        text += path[0];
        text += ':';
    }
    text += separator;
    text += wxT("...");
    text += separator;
    text += folder;
    text += separator;
    text += name;
    return text;
}
