#include "core/platform/linux/ConfigFile.h"

#include <wx/filename.h>
#include <wx/log.h>

namespace platform
{

ConfigFile::ConfigFile(const wxString& path)
    : wxFileConfig(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE), m_path(path)
{
    SetExpandEnvVars(false);
}

ConfigFile::~ConfigFile()
{
    // The base destructor would only reach wxFileConfig::Flush, which does not create the folder.
    Flush();
}

bool ConfigFile::Flush(bool currentOnly)
{
    const wxString dir = wxFileName(m_path).GetPath();
    if (m_changed && !dir.empty() && !wxFileName::DirExists(dir) &&
        !wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL))
    {
        wxLogError("Cannot create the folder \"%s\".", dir);
        return false;
    }
    return wxFileConfig::Flush(currentOnly);
}

bool ConfigFile::DeleteEntry(const wxString& key, bool deleteGroupIfEmpty)
{
    m_changed = true;
    return wxFileConfig::DeleteEntry(key, deleteGroupIfEmpty);
}

bool ConfigFile::DeleteGroup(const wxString& key)
{
    m_changed = true;
    return wxFileConfig::DeleteGroup(key);
}

bool ConfigFile::DeleteAll()
{
    m_changed = true;
    return wxFileConfig::DeleteAll();
}

bool ConfigFile::RenameEntry(const wxString& oldName, const wxString& newName)
{
    m_changed = true;
    return wxFileConfig::RenameEntry(oldName, newName);
}

bool ConfigFile::RenameGroup(const wxString& oldName, const wxString& newName)
{
    m_changed = true;
    return wxFileConfig::RenameGroup(oldName, newName);
}

bool ConfigFile::DoWriteString(const wxString& key, const wxString& value)
{
    m_changed = true;
    return wxFileConfig::DoWriteString(key, value);
}

bool ConfigFile::DoWriteLong(const wxString& key, long value)
{
    m_changed = true;
    return wxFileConfig::DoWriteLong(key, value);
}

#if wxUSE_BASE64
bool ConfigFile::DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf)
{
    m_changed = true;
    return wxFileConfig::DoWriteBinary(key, buf);
}
#endif

} // namespace platform
