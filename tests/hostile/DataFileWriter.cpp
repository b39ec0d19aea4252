// Writes folders.dat and wallpapers.dat the way the configuration program does (FolderManager's
// line format, WallpaperQueue::SaveItems, both through the atomic text-file writer), so the shell
// tests can kill it mid-write or fill the disk under it.
//   lumora_hostile_writer once DIR a|b    write version a or b of both files; exit 1 if a write failed
//   lumora_hostile_writer loop DIR        write a, b, a, b, ... until killed
#include <cstdio>
#include <cstring>
#include <vector>
#include <wx/init.h>
#include <wx/log.h>

#include "core/TextFile.h"
#include "core/WallpaperQueue.h"
#include "library/FolderManager.h"

namespace
{

// Versions differ in length and content, so any mix of the two, or a cut, shows in a byte compare.
bool WriteVersion(const wxString& dir, char version)
{
    const int folders = version == 'a' ? 1500 : 1000;
    const int pictures = version == 'a' ? 3000 : 2000;
    std::vector<wxString> folderLines;
    for (int i = 1; i <= folders; ++i)
    {
        FolderItem folder;
        folder.m_id = i;
        folder.m_fileCount = i * 3;
        folder.m_includeSubfolders = i % 2 == 0;
        folder.m_path = wxString::Format("/srv/pictures/%c/folder-%05d with a longer name", version, i);
        folderLines.push_back(FolderManager::FormatLine(folder));
    }
    std::vector<FileItem> items;
    for (int i = 0; i < pictures; ++i)
    {
        FileItem item;
        item.m_folderId = 1 + i % folders;
        item.m_path = wxString::Format("/srv/pictures/%c/folder-%05d with a longer name/picture-%06d.jpg",
                                       version, item.m_folderId, i);
        items.push_back(item);
    }
    const bool foldersOk = WriteTextLinesAtomic(dir + "/folders.dat", folderLines);
    const bool queueOk = WallpaperQueue::SaveItems(dir + "/wallpapers.dat", items);
    return foldersOk && queueOk;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    wxLog::SetActiveTarget(new wxLogStderr);
    if (argc >= 4 && std::strcmp(argv[1], "once") == 0)
        return WriteVersion(wxString::FromUTF8(argv[2]), argv[3][0]) ? 0 : 1;
    if (argc >= 3 && std::strcmp(argv[1], "loop") == 0)
    {
        for (char version = 'a';; version = version == 'a' ? 'b' : 'a')
            WriteVersion(wxString::FromUTF8(argv[2]), version);
    }
    std::fprintf(stderr, "usage: %s once DIR a|b | loop DIR\n", argv[0]);
    return 2;
}
