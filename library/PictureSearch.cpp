#include "library/PictureSearch.h"

#include <set>
#include <string>
#include <vector>

#include "library/FolderList.h"
#include "picture/PictureFormat.h"
#include "storage/Paths.h"
#include "system/FolderListing.h"

namespace
{

// The identity of a folder whatever way it was reached: a symbolic link or bind mount back up the
// tree names a folder that is already being searched.
wxString FolderIdentity(const wxString& folder)
{
    const ResultOr<wxString> identity = platform::GetFolderIdentity(folder);
    return identity ? *identity : folder;
}

// After a cancel: true when the search is to end. Going on makes the cancel button work again.
bool AbortAfterCancel(SearchProgress& progress)
{
    if (progress.ConfirmAbort())
        return true;
    progress.Resume();
    return false;
}

// The queue file holds one picture per line, so a name with a line break is left out: its text
// after the break would read as a second entry of its own.
bool SearchFolder(const wxString& folder, wxArrayString& list, bool includeSubfolders,
                  SearchProgress& progress, std::set<wxString>& visited)
{
    if (!visited.insert(FolderIdentity(folder)).second)
        return true;

    const wxString prefix = folder + platform::PathSeparator();
    // A folder that cannot be listed yields nothing; the search goes on without it.
    const ResultOr<platform::FolderEntries> listed = platform::ListFolder(folder);
    if (!listed)
        return true;
    const std::vector<wxString>& files = listed->files;
    const std::vector<wxString>& subfolders = listed->subfolders;

    // One listing serves all four patterns: each group keeps the listing's order.
    std::vector<const wxString*> groups[4];
    for (const wxString& name : files)
    {
        int group = 0;
        if (IsPictureName(name, group) && !HasLineBreak(name))
            groups[group].push_back(&name);
        else if (!progress.Poll() && AbortAfterCancel(progress))
            return false;
    }
    for (const std::vector<const wxString*>& group : groups)
    {
        for (const wxString* name : group)
        {
            list.Add(prefix + *name);
            if (!progress.Update(folder) && AbortAfterCancel(progress))
                return false;
        }
    }

    if (!includeSubfolders)
        return true;
    for (const wxString& subfolder : subfolders)
    {
        if (!progress.Poll() && AbortAfterCancel(progress))
            return false;
        if (HasLineBreak(subfolder))
            continue;
        if (!SearchFolder(prefix + subfolder, list, includeSubfolders, progress, visited))
            return false;
    }
    return true;
}

} // namespace

bool IsPictureName(const wxString& name, int& group)
{
    // Grouped by format, in the formats' order; ".jpeg" joins ".jpg", as "*.jpg" finds it on Windows
    // through its short name.
    const size_t dot = name.rfind('.');
    if (dot == wxString::npos)
        return false;
    const wxString extension = name.substr(dot + 1);
    const std::vector<const PictureFormat*>& formats = GetPictureFormats();
    for (size_t i = 0; i < formats.size(); ++i)
    {
        if (IsExtensionOf(*formats[i], extension))
        {
            group = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

bool SearchPictures(const wxString& folder, wxArrayString& list, bool includeSubfolders,
                    SearchProgress& progress)
{
    // Every path under such a folder would have the line break too.
    if (HasLineBreak(folder))
        return true;
    std::set<wxString> visited;
    return SearchFolder(folder, list, includeSubfolders, progress, visited);
}
