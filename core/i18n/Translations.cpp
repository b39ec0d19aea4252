#include "i18n/Translations.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include "programinfo/ProgramInfo.h"

namespace i18n
{

namespace
{

// Catalogs as <folder>/<language>/LC_MESSAGES/<domain>.mo in the given folders only. The framework's
// own loader asks its standard paths first, which need an application object: the answer to --help
// is given before there is one, and the window's may not be made without a display.
class CatalogLoader : public wxTranslationsLoader
{
public:
    explicit CatalogLoader(std::vector<wxString> folders) : m_folders(std::move(folders)) {}

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& language) override
    {
        const wxString path = Find(domain, language);
        return path.empty() ? nullptr : wxMsgCatalog::CreateFromFile(path, domain);
    }

    wxArrayString GetAvailableTranslations(const wxString& domain) const override
    {
        wxArrayString languages;
        for (const wxString& folder : m_folders)
        {
            wxDir dir;
            if (!wxDir::Exists(folder) || !dir.Open(folder))
                continue;
            wxString language;
            for (bool more = dir.GetFirst(&language, wxString(), wxDIR_DIRS); more;
                 more = dir.GetNext(&language))
                if (languages.Index(language) == wxNOT_FOUND && !Find(domain, language).empty())
                    languages.Add(language);
        }
        return languages;
    }

    /// The first folder's catalog of the domain in the language; empty when none has one.
    wxString Find(const wxString& domain, const wxString& language) const
    {
        const wxString separator = wxFileName::GetPathSeparator();
        for (const wxString& folder : m_folders)
        {
            const wxString path =
                folder + separator + language + separator + "LC_MESSAGES" + separator + domain + ".mo";
            if (wxFileName::FileExists(path))
                return path;
        }
        return wxString();
    }

private:
    std::vector<wxString> m_folders;
};

} // namespace

std::vector<wxString> LanguageCandidates(const wxString& localeName)
{
    // ll_CC.codeset@modifier; the codeset says nothing about the language.
    wxString name = localeName;
    wxString modifier;
    const int at = name.Find('@');
    if (at != wxNOT_FOUND)
    {
        modifier = name.Mid(static_cast<size_t>(at));
        name = name.Left(static_cast<size_t>(at));
    }
    name = name.BeforeFirst('.');
    if (name.empty() || name == "C" || name == "POSIX")
        return {};
    const wxString language = name.BeforeFirst('_');
    std::vector<wxString> candidates;
    const auto add = [&candidates](const wxString& candidate)
    {
        for (const wxString& known : candidates)
            if (known == candidate)
                return;
        candidates.push_back(candidate);
    };
    if (!modifier.empty())
        add(name + modifier);
    add(name);
    if (!modifier.empty())
        add(language + modifier);
    add(language);
    return candidates;
}

wxString ChooseLanguage(const std::vector<wxString>& preferred,
                        const std::function<bool(const wxString&)>& hasCatalog)
{
    for (const wxString& localeName : preferred)
    {
        const std::vector<wxString> candidates = LanguageCandidates(localeName);
        for (const wxString& candidate : candidates)
        {
            if (hasCatalog(candidate))
                return candidate;
        }
        // The texts are written in English; a person who prefers it before any catalog gets them.
        if (!candidates.empty() && candidates.back() == "en")
            return wxString();
    }
    return wxString();
}

wxString UseTranslations(Catalogs catalogs)
{
    wxTranslations* translations = new wxTranslations();
    CatalogLoader* loader = new CatalogLoader(CatalogFolders());
    translations->SetLoader(loader);
    wxTranslations::Set(translations);
    // The framework's catalog is named after its version ("wxstd-3.2"), older ones plainly. A
    // language the framework speaks and Lumora not yet still gets the standard buttons and dialogs
    // in it, as the desktop's other programs show them.
    std::vector<wxString> domains = {kDomain};
    if (catalogs == Catalogs::ProgramAndFramework)
    {
        domains.push_back(wxString::Format("wxstd-%d.%d", wxMAJOR_VERSION, wxMINOR_VERSION));
        domains.push_back("wxstd");
    }
    // Only the person's own languages are looked for: a run in English reads no folder.
    const auto hasCatalog = [loader, &domains](const wxString& language)
    {
        for (const wxString& domain : domains)
            if (!loader->Find(domain, language).empty())
                return true;
        return false;
    };
    const wxString language = ChooseLanguage(PreferredLanguages(), hasCatalog);
    if (language.empty())
    {
        // The framework would otherwise choose on its own from the system's language.
        translations->SetLanguage(wxLANGUAGE_ENGLISH_US);
        return wxString();
    }
    translations->SetLanguage(language);
    // The catalog added last is asked first: the program's own words ("Up", "Refresh", "&Help") win
    // over the framework's for the same English text.
    if (catalogs == Catalogs::ProgramAndFramework)
        translations->AddStdCatalog();
    translations->AddCatalog(kDomain, wxLANGUAGE_ENGLISH_US);
    return language;
}

std::optional<int> AnswerInfoRequest(int argc, const char* const* argv, std::string_view program,
                                     const char* usage)
{
    if (program_info::FindInfoRequest(argc, argv) == program_info::InfoRequest::None)
        return std::nullopt;
    UseTranslations(Catalogs::Program);
    return program_info::AnswerInfoRequest(argc, argv, program, ForStandardOutput(wxGetTranslation(usage)));
}

} // namespace i18n
