/*
 * Keeps the chosen folders in memory and stores them as one text line each. Load passes every line
 * that parses to Add, so stored ids raise the same counter that new ids are drawn from. Adding,
 * removing and swapping set m_modified, a new file count does not; Save weighs that flag together
 * with m_unreadable to decide whether the file is written at all.
 */
#include "library/FolderList.h"

#include <utility>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "files/TextFile.h"
#include "library/ListFile.h"

bool HasLineBreak(const wxString& text)
{
    return text.find_first_of(wxT("\r\n")) != wxString::npos;
}

FolderList::FolderList(const wxString& filePath) : m_filePath(filePath) {}

wxString FolderList::FormatLine(const FolderItem& folder)
{
    return wxString::Format(wxT("%d | %d | %s%s"), folder.m_id, folder.m_fileCount,
                            folder.m_includeSubfolders ? wxT("+") : wxT(""), folder.m_path);
}

bool FolderList::ParseLine(const wxString& line, FolderItem& folder)
{
    const size_t first = line.find('|');
    if (first == wxString::npos)
        return false;
    const size_t second = line.find('|', first + 1);
    if (second == wxString::npos)
        return false;
    folder.m_id = ParseLeadingInt(line.Left(first));
    // Only the first two bars split the line, so a path may itself contain "|". In "3 | 12 |
    // +/pics" they stand at 2 and 7, which leaves 7 - 2 - 1 = 4 characters, " 12 ", for the count.
    folder.m_fileCount = ParseLeadingInt(line.Mid(first + 1, second - first - 1));
    wxString path = SkipLeadingSpace(line.Mid(second + 1));
    folder.m_includeSubfolders = !path.empty() && path[0] == '+';
    if (folder.m_includeSubfolders)
        path.erase(0, 1);
    folder.m_path = path;
    return true;
}

Result FolderList::Load()
{
    wxLogDebug(wxT("INFO: Opening %s..."), m_filePath);
    m_folders.clear();
    // Returning here leaves m_modified as it was, so a new list stays marked as changed and its
    // first save creates the file.
    if (!wxFileName::Exists(m_filePath))
        return Result::Ok();
    const ResultOr<std::vector<wxString>> lines = ReadTextLinesIfPresent(m_filePath);
    if (!lines)
    {
        m_modified = false;
        m_unreadable = true;
        return ListReadFailure(ListKind::Folders, m_filePath, lines.GetMessage());
    }
    for (const wxString& line : *lines)
    {
        FolderItem folder;
        if (!ParseLine(line, folder))
            continue;
        wxLogDebug(wxT("INFO: %s"), FormatLine(folder));
        Add(folder.m_id, folder.m_path, folder.m_fileCount, folder.m_includeSubfolders);
    }
    // Add sets this flag for each folder it takes, so the reset has to follow the loop; otherwise
    // merely loading would count as a change.
    m_modified = false;
    m_unreadable = false;
    return Result::Ok();
}

Result FolderList::Save()
{
    if (!m_modified)
        return Result::Ok();
    // Reached when a folder was added after a failed read and then removed again: the list is
    // marked as changed but empty, and writing it would wipe the file that could not be read.
    if (m_unreadable && m_folders.empty())
        return Result::Ok();
    std::vector<wxString> lines;
    lines.reserve(m_folders.size());
    for (const FolderItem& folder : m_folders)
        lines.push_back(FormatLine(folder));
    const Result written = WriteTextLinesAtomic(m_filePath, lines);
    if (!written)
        return ListSaveFailure(ListKind::Folders, written);
    m_modified = false;
    m_unreadable = false;
    return Result::Ok();
}

Result FolderList::CheckPath(const wxString& path)
{
    if (!HasLineBreak(path))
        return Result::Ok();
    return Result::Fail(
        wxString::Format(_("The folder \"%s\" cannot be added: its path contains a line break, "
                           "which the folder list and the picture list cannot store. Rename the "
                           "folder and add it again."),
                         path));
}

int FolderList::Add(int id, const wxString& path, int fileCount, bool includeSubfolders)
{
    if (!CheckPath(path))
        return -1;
    m_modified = true;
    // After ids 2, 7 and 5 the counter stands at 7 and the next new folder gets 8. Removing a
    // folder does not lower it, so its id is not drawn again.
    if (id == -1)
        id = GetUniqueId();
    else if (id > m_lastFolderId)
        m_lastFolderId = id;
    FolderItem folder;
    folder.m_id = id;
    folder.m_path = path;
    folder.m_fileCount = fileCount;
    folder.m_includeSubfolders = includeSubfolders;
    m_folders.push_back(std::move(folder));
    return id;
}

int FolderList::GetUniqueId()
{
    return ++m_lastFolderId;
}

int FolderList::Remove(size_t index)
{
    if (index >= m_folders.size())
        return -1;
    m_modified = true;
    // Read before the erase, which moves the following folders up by one.
    const int id = m_folders[index].m_id;
    m_folders.erase(m_folders.begin() + static_cast<std::ptrdiff_t>(index));
    return id;
}

void FolderList::SetFileCount(size_t index, int count)
{
    if (index < m_folders.size())
        m_folders[index].m_fileCount = count;
}

void FolderList::Swap(size_t i, size_t j)
{
    if (i >= m_folders.size() || j >= m_folders.size())
        return;
    m_modified = true;
    std::swap(m_folders[i], m_folders[j]);
}

int FolderList::FindById(int id) const
{
    // Add accepts an id that is already in use, so more than one folder may match.
    for (size_t i = 0; i < m_folders.size(); ++i)
    {
        if (m_folders[i].m_id == id)
            return static_cast<int>(i);
    }
    return -1;
}
