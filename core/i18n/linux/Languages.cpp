#include "i18n/Translations.h"

#include <clocale>
#include <cstdlib>
#include <wx/utils.h>

#include "storage/Paths.h"

namespace i18n
{

namespace
{

wxString EnvValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? wxString::FromUTF8(value) : wxString();
}

} // namespace

std::vector<wxString> PreferredLanguages()
{
    // gettext's order: the first of LC_ALL, LC_MESSAGES and LANG that is set names the locale of
    // the messages; a "C" locale means the texts as written, whatever LANGUAGE says.
    wxString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        locale = EnvValue(name);
        if (!locale.empty())
            break;
    }
    if (LanguageCandidates(locale).empty())
        return {};
    std::vector<wxString> preferred;
    wxString list = EnvValue("LANGUAGE");
    while (!list.empty())
    {
        const wxString each = list.BeforeFirst(':');
        list = list.AfterFirst(':');
        if (!each.empty())
            preferred.push_back(each);
    }
    preferred.push_back(locale);
    return preferred;
}

std::string ForStandardOutput(const wxString& text)
{
    // The terminal's character set is the locale's, which the program may not have taken yet.
    std::setlocale(LC_CTYPE, "");
    const wxScopedCharBuffer converted = text.mb_str(wxConvLibc);
    if (converted.length() > 0 || text.empty())
        return std::string(converted.data(), converted.length());
    return std::string(text.utf8_str());
}

std::vector<wxString> CatalogFolders()
{
    // bin/ of the installation or the build tree, libexec/lumora/ for the change program; then where
    // the framework was installed, for its own catalogs (Debian's wx3.2-i18n).
    const wxString dir = platform::GetExecutableDir();
    return {dir + "/../share/locale", dir + "/../../share/locale", wxGetInstallPrefix() + "/share/locale",
            "/usr/share/locale"};
}

} // namespace i18n
