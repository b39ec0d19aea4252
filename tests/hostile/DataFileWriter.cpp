// Writes folders.dat and wallpapers.dat the way the configuration program does (FolderManager's
// line format, WallpaperQueue::SaveItems, both through the atomic text-file writer), so the shell
// tests can kill it mid-write or fill the disk under it.
//   lumora_hostile_writer once DIR a|b    write version a or b of both files; exit 1 if a write failed
//   lumora_hostile_writer loop DIR        write a, b, a, b, ... until killed
//   lumora_hostile_writer search FOLDER QUEUE   the picture search (with subfolders) saved as a queue
#include <cstdio>
#include <cstring>
#include <vector>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include "files/TextFile.h"
#include "library/FolderList.h"
#include "library/PictureSearch.h"
#include "storage/WallpaperQueue.h"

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
        folderLines.push_back(FolderList::FormatLine(folder));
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
    const Result folderList = WriteTextLinesAtomic(dir + "/folders.dat", folderLines);
    const Result queue = WallpaperQueue::SaveItems(dir + "/wallpapers.dat", items);
    for (const Result* written : {&folderList, &queue})
        if (!*written)
            std::fprintf(stderr, "%s\n", written->GetMessage().utf8_str().data());
    return folderList.IsOk() && queue.IsOk();
}

// The search without a dialog: nobody cancels.
class NoProgress : public SearchProgress
{
public:
    bool Update(const wxString&) override { return true; }
    bool Poll() override { return true; }
    bool ConfirmAbort() override { return false; }
    void Resume() override {}
};

int SearchToQueue(const wxString& folder, const wxString& queue)
{
    wxArrayString found;
    NoProgress progress;
    SearchPictures(folder, found, true, progress);
    std::vector<FileItem> items;
    for (const wxString& path : found)
        items.push_back(FileItem{path, 1});
    std::printf("%zu\n", found.size());
    const Result saved = WallpaperQueue::SaveItems(queue, items);
    if (!saved)
        std::fprintf(stderr, "%s\n", saved.GetMessage().utf8_str().data());
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    wxLog::SetActiveTarget(new wxLogStderr);
    // The GTK application object sets this file-name conversion in Lumora and the changer (UTF-8,
    // invalid bytes kept as octal escapes); a console program must set it itself to list and store
    // names exactly as Lumora does.
    static wxConvBrokenFileNames fileNames(wxS("UTF-8"));
    wxConvFileName = &fileNames;
    if (argc >= 4 && std::strcmp(argv[1], "once") == 0)
        return WriteVersion(wxString::FromUTF8(argv[2]), argv[3][0]) ? 0 : 1;
    if (argc >= 3 && std::strcmp(argv[1], "loop") == 0)
    {
        for (char version = 'a';; version = version == 'a' ? 'b' : 'a')
            WriteVersion(wxString::FromUTF8(argv[2]), version);
    }
    if (argc >= 4 && std::strcmp(argv[1], "search") == 0)
        return SearchToQueue(wxString(argv[2], *wxConvFileName), wxString(argv[3], *wxConvFileName));
    std::fprintf(stderr, "usage: %s once DIR a|b | loop DIR | search FOLDER QUEUE\n", argv[0]);
    return 2;
}
