// The programs' texts in the person's language, from the framework's gettext catalogs ("lumora", and
// the framework's own "wxstd" for its standard buttons and dialogs). The English texts are the
// message ids, so a person with no catalog for their language, or an English or "C" locale, sees
// them unchanged.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <wx/string.h>
#include <wx/translation.h>

namespace i18n
{

/// The catalog domain of the three programs.
inline constexpr const char* kDomain = "lumora";

enum class Catalogs
{
    /// The programs' own texts alone: the tray agent and the changer's launcher, which show nothing
    /// of the framework.
    Program,
    /// Also the framework's texts: the window's standard buttons and dialogs, and the "Error: " of
    /// the changer's log lines and message box.
    ProgramAndFramework,
};

/// Installs the translations for the person's language: the catalog folders beside the program,
/// the language chosen from the locale, and the catalogs loaded. Call once, before the first text is
/// shown (the framework need not be initialised); the window calls it after wxUILocale::UseDefault().
/// Returns the language used ("de", "pt_BR"), or an empty string for the texts as written.
wxString UseTranslations(Catalogs catalogs);

/// program_info::AnswerInfoRequest with the usage text (marked with N_) in the person's language.
/// Nothing is set up unless the arguments ask for help or the version, and the answer needs no
/// display.
std::optional<int> AnswerInfoRequest(int argc, const char* const* argv, std::string_view program,
                                     const char* usage);

/// The language names to try for a locale name, best first: "de_DE.UTF-8@euro" gives de_DE@euro,
/// de_DE, de@euro and de. Empty for the "C" and "POSIX" locales and for an empty name.
std::vector<wxString> LanguageCandidates(const wxString& localeName);

/// The first of the preferred languages (locale names, best first) for which hasCatalog is true,
/// tried as LanguageCandidates gives them. English stops the search: its texts are the message ids.
/// Empty when none fits.
wxString ChooseLanguage(const std::vector<wxString>& preferred,
                        const std::function<bool(const wxString&)>& hasCatalog);

/// The person's languages as locale names, best first (platform part): on Linux the locale of the
/// messages (LC_ALL, LC_MESSAGES, LANG) and, unless that is "C", the list in LANGUAGE before it,
/// as gettext reads them; on Windows the user's interface languages.
std::vector<wxString> PreferredLanguages();

/// A text as the program's standard output takes it (platform part): in the locale's character set
/// on Linux (UTF-8 where it cannot hold the text), UTF-8 on Windows, where the output itself
/// writes it to a console as such.
std::string ForStandardOutput(const wxString& text);

/// Folders that may hold the catalogs as <folder>/<language>/LC_MESSAGES/<domain>.mo, best first
/// (platform part): share/locale of the installation or the build tree and then the system's on
/// Linux, "locale" beside the programs on Windows.
std::vector<wxString> CatalogFolders();

} // namespace i18n
