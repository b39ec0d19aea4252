// Which catalog a person's locale settings choose, as gettext reads them.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "i18n/Translations.h"

namespace
{

// Both the constructor and the destructor walk this list, so a variable that a case names but this
// list lacks would be neither set nor restored.
const char* const kVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};

// Exactly the given locale variables set, the others unset, for the life of the object.
class LocaleEnvironment
{
public:
    explicit LocaleEnvironment(const std::map<std::string, std::string>& values)
    {
        for (const char* name : kVariables)
        {
            // The old value is copied into a string before anything changes, because setenv and
            // unsetenv may invalidate the pointer that getenv returned.
            if (const char* old = std::getenv(name))
                m_saved[name] = old;
            // A variable given as "" is set to the empty string, not unset, which is what lets the
            // case with an empty LC_ALL differ from one without it.
            const auto value = values.find(name);
            if (value == values.end())
                unsetenv(name);
            else
                setenv(name, value->second.c_str(), 1);
        }
    }
    ~LocaleEnvironment()
    {
        for (const char* name : kVariables)
        {
            // No saved entry means the variable was unset before, so it is unset again; one that
            // was set but empty has an entry and comes back empty.
            const auto old = m_saved.find(name);
            if (old == m_saved.end())
                unsetenv(name);
            else
                setenv(name, old->second.c_str(), 1);
        }
    }
    // A copy would restore the environment a second time, possibly in the middle of another case.
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

private:
    std::map<std::string, std::string> m_saved;
};

// Whether a catalog is among those named.
std::function<bool(const wxString&)> Available(std::initializer_list<const char*> languages)
{
    // The names are copied and the lambda captures the copy by value, since the returned function
    // outlives both this call and the caller's braced list.
    std::vector<wxString> list(languages.begin(), languages.end());
    return [list](const wxString& language)
    { return std::find(list.begin(), list.end(), language) != list.end(); };
}

} // namespace

TEST(TranslationLanguage, FollowsTheLocaleAsGettextDoes)
{
    // There is no "en" or "fr" here, and Portuguese, Chinese and Serbian come only with a country
    // or a modifier, so the cases can tell an exact match from a fallback to the bare language.
    const auto shipped = Available({"de", "ja", "pt_BR", "zh_CN", "sr@latin"});
    const struct
    {
        std::map<std::string, std::string> environment;
        const char* chosen;
    } cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "ja_JP.UTF-8"}}, "ja"},
        {{{"LANG", "de_AT.UTF-8@euro"}}, "de"},
        {{{"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
        {{{"LANG", "zh_CN.UTF-8"}}, "zh_CN"},
        {{{"LANG", "sr_RS.UTF-8@latin"}}, "sr@latin"},
        // Another country's Portuguese or Chinese is not Brazil's or the mainland's.
        {{{"LANG", "pt_PT.UTF-8"}}, ""},
        {{{"LANG", "zh_TW.UTF-8"}}, ""},
        {{{"LANG", "fr_FR.UTF-8"}}, ""},
        // The English texts are the message ids.
        {{{"LANG", "en_US.UTF-8"}}, ""},
        {{{"LANG", "C"}}, ""},
        {{{"LANG", "C.UTF-8"}}, ""},
        {{{"LANG", "POSIX"}}, ""},
        {{}, ""},
        // LC_ALL, then LC_MESSAGES, then LANG.
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "C"}}, ""},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}}, "ja"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, "ja"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, "de"},
        // LANGUAGE orders the choice, but only where the messages' locale is not "C".
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "ja:de"}}, "ja"},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:ja"}}, "ja"},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en:de"}}, ""},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "::"}}, "de"},
        {{{"LANG", "C"}, {"LANGUAGE", "de"}}, ""},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "C"}, {"LANGUAGE", "ja"}}, ""},
    };
    for (const auto& each : cases)
    {
        // Declared inside the loop, so each case's variables are put back before the next case
        // saves its own.
        const LocaleEnvironment environment(each.environment);
        std::string described;
        for (const auto& [name, value] : each.environment)
            described += name + "=" + value + " ";
        // With LANGUAGE "fr:ja", "fr" is not shipped and the choice moves on to "ja"; with "en:de"
        // the choice is empty although "de" is shipped, so English ends the search.
        EXPECT_EQ(each.chosen, i18n::ChooseLanguage(i18n::PreferredLanguages(), shipped).ToStdString())
            << described;
    }
}

TEST(TranslationLanguage, NoCatalogsMeanTheTextsAsWritten)
{
    // The same locale yields "de" in the table above, so the empty result here can come only from
    // the predicate that accepts no name.
    const LocaleEnvironment environment(std::map<std::string, std::string>{{"LANG", "de_DE.UTF-8"}});
    EXPECT_EQ("", i18n::ChooseLanguage(i18n::PreferredLanguages(), Available({})));
}
