// folders.dat as the folder list reads it: the text-file reader, then the line parser on every
// line. A record that was read must write back to a line that reads as the same record.
#include "files/TextFile.h"
#include "fuzz/FuzzSupport.h"
#include "library/FolderList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InitFuzzEnvironment();
    const wxString& path = WriteScratchFile(data, size, ".folders");
    const ResultOr<std::vector<wxString>> lines = ReadTextLinesIfPresent(path);
    if (!lines)
        return 0;
    for (const wxString& line : *lines)
    {
        FolderItem folder;
        // A NUL cannot be part of a real path, and the line format stops at it.
        if (!FolderList::ParseLine(line, folder) || folder.m_path.Find(wxUniChar(0)) != wxNOT_FOUND)
            continue;
        FolderItem again;
        if (!FolderList::ParseLine(FolderList::FormatLine(folder), again) || again.m_id != folder.m_id ||
            again.m_fileCount != folder.m_fileCount ||
            again.m_includeSubfolders != folder.m_includeSubfolders || again.m_path != folder.m_path)
            __builtin_trap();
    }
    return 0;
}
