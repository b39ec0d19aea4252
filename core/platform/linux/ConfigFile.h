// A wxFileConfig on one local file that creates the file's folder when it is first written.
// Environment references in values are left as they are, since a stored path may contain '$'.
#pragma once

#include <wx/fileconf.h>

namespace platform
{

class ConfigFile : public wxFileConfig
{
public:
    explicit ConfigFile(const wxString& path);
    ~ConfigFile() override;

    /// Creates the folder when missing, then writes the file through a temporary file and a
    /// rename (wxFileConfig does that part), so a reader never sees half a file.
    bool Flush(bool currentOnly = false) override;

    bool DeleteEntry(const wxString& key, bool deleteGroupIfEmpty = true) override;
    bool DeleteGroup(const wxString& key) override;
    bool DeleteAll() override;
    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;

protected:
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
#if wxUSE_BASE64
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf) override;
#endif

private:
    wxString m_path;
    // Only a store that was changed creates its folder: reading never leaves traces behind.
    bool m_changed = false;
};

} // namespace platform
