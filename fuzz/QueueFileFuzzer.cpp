// The queue file as both programs read it: the configuration program's record loader and the
// changer's lines and line lookup, on the same bytes.
#include "fuzz/FuzzSupport.h"
#include "storage/WallpaperQueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InitFuzzEnvironment();
    const wxString& path = WriteScratchFile(data, size, ".dat");

    const ResultOr<std::vector<FileItem>> loaded = WallpaperQueue::LoadItems(path);
    const std::vector<FileItem> items = loaded ? *loaded : std::vector<FileItem>();
    const ResultOr<std::vector<wxString>> read = WallpaperQueue::ReadLines(path);
    if (!read)
        __builtin_trap();
    const std::vector<wxString>& queue = *read;
    const int lines = static_cast<int>(queue.size());
    // Every record comes from a line, and no line gives more than one record.
    if (static_cast<int>(items.size()) > lines)
        __builtin_trap();
    for (const FileItem& item : items)
        if (item.m_path.Find('\n') != wxNOT_FOUND || item.m_path.Find('\r') != wxNOT_FOUND)
            __builtin_trap();
    if (lines > 0)
    {
        WallpaperQueue::PicturePathAt(queue, 0);
        WallpaperQueue::PicturePathAt(queue, lines / 2);
        WallpaperQueue::PicturePathAt(queue, lines - 1);
    }
    return 0;
}
