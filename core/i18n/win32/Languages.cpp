#include "i18n/Translations.h"

#include <windows.h>

#include <vector>

#include "storage/Paths.h"

namespace i18n
{

std::vector<wxString> PreferredLanguages()
{
    // The user's display languages as Windows orders them ("de-DE"), written as locale names.
    ULONG count = 0;
    ULONG length = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &length) || length == 0)
        return {};
    std::vector<wchar_t> names(length);
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &length))
        return {};
    std::vector<wxString> preferred;
    for (const wchar_t* name = names.data(); *name; name += wcslen(name) + 1)
    {
        wxString language(name);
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
