/*
 * Keeps two records of every change: the base class's in-memory view, which answers reads, and a
 * journal of operations, which is all that gets written. A write, delete or rename updates both;
 * Flush then replays the journal in order over a freshly read copy of the file while holding the
 * lock, and swaps the result in. The in-memory view is not refreshed by a flush, so values that
 * other programs write after construction reach the file's next version but not this object's
 * reads.
 */
#include "core/platform/linux/ConfigFile.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "core/platform/TempFiles.h"
#include "core/platform/linux/FileLock.h"

namespace platform
{

namespace
{

// The whole file as bytes; a missing file reads as empty. False (errno set) when it exists but cannot
// be read: then it must not be replaced by what this object alone knows.
bool ReadWholeFile(const wxString& path, std::string& bytes)
{
    bytes.clear();
    if (!wxFileName::FileExists(path))
    {
        // Set beforehand for a path that exists but is no regular file, such as a directory: no
        // call fails there that would set errno.
        errno = EISDIR;
        return !wxFileName::Exists(path);
    }
    wxLogNull noFrameworkMessages;
    errno = 0;
    wxFile file;
    if (!file.Open(path, wxFile::read))
        return false;
    char buffer[16384];
    for (;;)
    {
        const ssize_t got = file.Read(buffer, sizeof buffer);
        if (got == wxInvalidOffset)
            return false;
        if (got == 0)
            return true;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

} // namespace

ConfigFile::ConfigFile(const wxString& path)
    : wxFileConfig(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE), m_path(path)
{
    SetExpandEnvVars(false);
    // The base class would write its whole view of the file, read at construction, over whatever
    // other programs wrote since; only Flush below writes.
    DisableAutoSave();
}

ConfigFile::~ConfigFile()
{
    // Changes from a failed flush are still in the journal here, but retrying them would report
    // the same error twice.
    if (!m_failed)
        Flush();
}

wxString ConfigFile::LockPath(const wxString& path)
{
    // The lock needs a file of its own: the rename replaces the settings file, so a lock on that
    // would stay with the old one.
    return path + ".lock";
}

void ConfigFile::Record(ChangeKind kind, const wxString& key, const wxString& value, bool flag)
{
    // Keys may be relative, so the current group is kept with them: "Style" changed while in
    // "/Desktop" is replayed in "/Desktop", wherever the path points by then.
    m_changes.push_back(Change{kind, GetPath(), key, value, flag});
    m_failed = false;
}

bool ConfigFile::Flush(bool)
{
    if (m_changes.empty())
        return true;
    if (WriteChanges())
    {
        // Cleared only on success. Replaying a written change later would overwrite what another
        // program stored since; after a failure the journal stays whole for the next Flush.
        m_changes.clear();
        return true;
    }
    m_failed = true;
    return false;
}

bool ConfigFile::WriteChanges()
{
    const wxString dir = wxFileName(m_path).GetPath();
    if (!dir.empty() && !wxFileName::DirExists(dir) && !wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL))
    {
        wxLogError("Cannot create the folder \"%s\".", dir);
        return false;
    }
    // Taken before the read and held until return, past the rename. Otherwise two programs could
    // start from the same text and the later rename would drop the earlier one's changes.
    FileLock lock(LockPath(m_path));
    if (!lock.IsHeld())
    {
        wxLogError("Could not write the file \"%s\": %s Any earlier version of it is unchanged.", m_path,
                   lock.GetError());
        return false;
    }
    std::string bytes;
    if (!ReadWholeFile(m_path, bytes))
    {
        wxLogError("Could not write the file \"%s\": it cannot be read (%s), so the values in it are not "
                   "known. It is unchanged.",
                   m_path, std::strerror(errno ? errno : EIO));
        return false;
    }

    // The file as it is now, with this object's changes made to it in their order.
    wxMemoryInputStream in(bytes.data(), bytes.size());
    std::string text;
    {
        wxLogNull parserMessages; // the constructor's own read has already reported them
        // A plain wxFileConfig on a stream: its calls add nothing to the journal, and having no
        // local file, it writes or removes nothing on disk.
        wxFileConfig current(in);
        current.SetExpandEnvVars(false);
        for (const Change& change : m_changes)
        {
            current.SetPath(change.m_group.empty() ? wxString("/") : change.m_group);
            switch (change.m_kind)
            {
            case ChangeKind::Write:
                current.Write(change.m_key, change.m_value);
                break;
            case ChangeKind::DeleteEntry:
                current.DeleteEntry(change.m_key, change.m_flag);
                break;
            case ChangeKind::DeleteGroup:
                current.DeleteGroup(change.m_key);
                break;
            case ChangeKind::DeleteAll:
                current.DeleteAll();
                break;
            case ChangeKind::RenameEntry:
                current.RenameEntry(change.m_key, change.m_value);
                break;
            case ChangeKind::RenameGroup:
                current.RenameGroup(change.m_key, change.m_value);
                break;
            }
        }
        wxMemoryOutputStream out;
        current.Save(out);
        text.resize(out.GetLength());
        if (!text.empty())
            out.CopyTo(&text[0], text.size());
    }

    RemoveAbandonedTempFiles(m_path);
    wxFile file;
    wxString tempPath;
    int error = 0;
    if (!CreateTempFileBeside(m_path, file, tempPath))
        error = errno ? errno : EIO;
    if (!error)
    {
        wxLogNull noFrameworkMessages;
        errno = 0;
        // A short write that sets no errno counts as a full disk.
        if (!text.empty() && file.Write(text.data(), text.size()) != text.size())
            error = errno ? errno : ENOSPC;
    }
    if (!error)
        error = ReplaceWithTempFile(file, tempPath, m_path, true);
    if (error)
    {
        if (!tempPath.empty())
        {
            file.Close();
            wxRemoveFile(tempPath);
        }
        wxLogError("Could not write the file \"%s\": %s. Any earlier version of it is unchanged.", m_path,
                   std::strerror(error));
        return false;
    }
    return true;
}

bool ConfigFile::DeleteEntry(const wxString& key, bool deleteGroupIfEmpty)
{
    // Recorded before the base call, which may leave the current group when that ends up empty.
    // Recorded even if the entry is unknown here, since the file may have gained it.
    Record(ChangeKind::DeleteEntry, key, wxString(), deleteGroupIfEmpty);
    return wxFileConfig::DeleteEntry(key, deleteGroupIfEmpty);
}

bool ConfigFile::DeleteGroup(const wxString& key)
{
    Record(ChangeKind::DeleteGroup, key);
    return wxFileConfig::DeleteGroup(key);
}

bool ConfigFile::DeleteAll()
{
    // The base class would remove the file at once, under nobody's lock; the emptied file is written
    // by Flush instead.
    Record(ChangeKind::DeleteAll, wxString());
    wxString name;
    long index = 0;
    SetPath("/");
    // Restarts from the first group each time, because deleting shifts the index. The qualified
    // base calls keep these deletions out of the journal, where one DeleteAll stands for them.
    while (GetFirstGroup(name, index))
        wxFileConfig::DeleteGroup(name);
    while (GetFirstEntry(name, index))
        wxFileConfig::DeleteEntry(name, false);
    return true;
}

bool ConfigFile::RenameEntry(const wxString& oldName, const wxString& newName)
{
    // The new name travels in the value field, where the replay looks for it.
    Record(ChangeKind::RenameEntry, oldName, newName);
    return wxFileConfig::RenameEntry(oldName, newName);
}

bool ConfigFile::RenameGroup(const wxString& oldName, const wxString& newName)
{
    Record(ChangeKind::RenameGroup, oldName, newName);
    return wxFileConfig::RenameGroup(oldName, newName);
}

bool ConfigFile::DoWriteString(const wxString& key, const wxString& value)
{
    // Unlike the deletions, a write is recorded only once the base class has accepted it.
    if (!wxFileConfig::DoWriteString(key, value))
        return false;
    Record(ChangeKind::Write, key, value);
    return true;
}

} // namespace platform
