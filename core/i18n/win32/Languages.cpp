#include "core/i18n/Translations.h"

#include <wx/uilocale.h>

#include "core/platform/Paths.h"

namespace i18n
{

std::vector<wxString> PreferredLanguages()
{
    // The user's display languages as Windows orders them ("de-DE"), written as locale names.
    std::vector<wxString> preferred;
    for (wxString language : wxUILocale::GetPreferredUILanguages())
    {
        language.Replace("-", "_");
        preferred.push_back(language);
    }
    return preferred;
}

std::string ForStandardOutput(const wxString& text)
{
    return std::string(text.utf8_str());
}

std::vector<wxString> CatalogFolders()
{
    // The ZIP and the installer put locale\<language>\LC_MESSAGES\*.mo beside the programs.
    return {platform::GetExecutableDir() + "\\locale"};
}

} // namespace i18n
