// A wxFileConfig on one local file, shared by programs that run at the same time: each object writes
// back only the values it changed, into the file as it is at that moment, under the file's lock.
// Environment references in values are left as they are, since a stored path may contain '$'.
#pragma once

#include <vector>
#include <wx/fileconf.h>

namespace platform
{

class ConfigFile : public wxFileConfig
{
public:
    explicit ConfigFile(const wxString& path);
    ~ConfigFile() override;

    /// Writes this object's changes, and only those: under an advisory lock on "<file>.lock" the file
    /// is read afresh, the changes are made to that text and the result replaces the file through a
    /// temporary file and a rename, so a reader never sees half a file and a value that another
    /// program wrote since this object read the file stays. Creates the folder when missing.
    bool Flush(bool currentOnly = false) override;

    bool DeleteEntry(const wxString& key, bool deleteGroupIfEmpty = true) override;
    bool DeleteGroup(const wxString& key) override;
    bool DeleteAll() override;
    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;

    /// The lock file that every writer of `path` takes.
    static wxString LockPath(const wxString& path);

protected:
    // Numbers, booleans and binary values all end up here as their text.
    bool DoWriteString(const wxString& key, const wxString& value) override;

private:
    enum class ChangeKind
    {
        Write,
        DeleteEntry,
        DeleteGroup,
        DeleteAll,
        RenameEntry,
        RenameGroup
    };
    struct Change
    {
        ChangeKind m_kind;
        wxString m_group; // the current group when the change was made
        wxString m_key;
        wxString m_value; // the value written, or the new name
        bool m_flag;      // DeleteEntry: delete the group when it ends up empty
    };

    void Record(ChangeKind kind, const wxString& key, const wxString& value = wxString(), bool flag = false);
    bool WriteChanges();

    wxString m_path;
    std::vector<Change> m_changes;
    // A failed write is reported once, not again by the destructor.
    bool m_failed = false;
};

} // namespace platform
