// The places as registry keys, with the values, kinds and keys that Windows and the tray agent know:
// the settings through the framework's registry store (HKCU\Software\<vendor>\<app>, HKLM for values
// missing there; booleans and integers as REG_DWORD), the desktop record as REG_SZ values of
// Control Panel\Desktop and Control Panel\Colors. The registry writes each value on its own, so a
// change needs no lock of its own here.
#include "storage/Store.h"

#include <wx/log.h>
#include <wx/msw/regconf.h>
#include <wx/msw/registry.h>
#include <wx/translation.h>

#include "PlaceNames.h"
#include "storage/AppIdentity.h"

namespace storage
{

namespace
{

wxString Describe(Place place)
{
    if (const char* name = DesktopPlaceName(place))
        return wxString("HKEY_CURRENT_USER\\Control Panel\\") + name;
    return wxString::Format("HKEY_CURRENT_USER\\Software\\%s\\%s", kVendorName, kAppName);
}

// The values of one registry place. A write that fails is kept as the operation's failure.
class RegistryValues : public StoredValues
{
public:
    explicit RegistryValues(Place place)
        : m_place(place), m_key(Describe(place)),
          m_settings(place == Place::Settings ? new wxRegConfig(kAppName, kVendorName, wxEmptyString,
                                                                wxEmptyString, wxCONFIG_USE_GLOBAL_FILE)
                                              : nullptr),
          m_exists(m_key.Exists())
    {
    }
    ~RegistryValues() override { delete m_settings; }
    RegistryValues(const RegistryValues&) = delete;
    RegistryValues& operator=(const RegistryValues&) = delete;

    bool ReadText(const char* key, wxString& value) const override
    {
        if (m_settings)
            return m_settings->Read(key, &value);
        // Both tests first: an absent value is an ordinary answer here, not an error.
        return m_exists && m_key.HasValue(key) && m_key.QueryValue(key, value, false);
    }
    bool ReadNumber(const char* key, long& value) const override
    {
        if (m_settings)
            return m_settings->Read(key, &value);
        return m_exists && m_key.HasValue(key) && m_key.QueryValue(key, &value);
    }
    bool Has(const char* key) const
    {
        return m_settings ? m_settings->HasEntry(key) : m_exists && m_key.HasValue(key);
    }
    bool Exists() const override { return m_exists; }

    void WriteText(const char* key, const wxString& value) override
    {
        Note(m_settings ? m_settings->Write(key, value) : OpenForWriting() && m_key.SetValue(key, value),
             key);
    }
    void WriteNumber(const char* key, long value) override
    {
        Note(m_settings ? m_settings->Write(key, value) : OpenForWriting() && m_key.SetValue(key, value),
             key);
    }
    void WriteBool(const char* key, bool value) override
    {
        Note(m_settings ? m_settings->Write(key, value)
                        : OpenForWriting() && m_key.SetValue(key, static_cast<long>(value)),
             key);
    }
    void Remove(const char* key) override
    {
        if (!Has(key))
            return;
        Note(m_settings ? m_settings->DeleteEntry(key, false) : m_key.DeleteValue(key), key);
    }

    Result Finish()
    {
        if (m_settings && m_failure.empty() && !m_settings->Flush())
            m_failure = wxString::Format(_("The settings in %s could not be written."), Describe(m_place));
        return m_failure.empty() ? Result::Ok() : Result::Fail(m_failure);
    }

private:
    bool OpenForWriting()
    {
        if (!m_exists)
            m_exists = m_key.Create();
        return m_exists;
    }

    void Note(bool done, const char* key)
    {
        if (!done && m_failure.empty())
            m_failure =
                wxString::Format(_("The value \"%s\" of %s could not be written."), key, Describe(m_place));
    }

    Place m_place;
    mutable wxRegKey m_key;
    wxRegConfig* m_settings;
    bool m_exists;
    wxString m_failure;
};

} // namespace

wxString PlaceFilePath(Place)
{
    return wxString();
}

Result Read(Place place, const ValuesReader& read)
{
    // Failures here are answers, not errors for the framework's message box.
    wxLogNull noFrameworkMessages;
    const RegistryValues values(place);
    read(values);
    return Result::Ok();
}

Result Change(Place place, const ValuesChanger& change)
{
    wxLogNull noFrameworkMessages;
    RegistryValues values(place);
    const Result changed = change(values);
    if (!changed)
        return changed;
    return values.Finish();
}

Result ChangeDesktopRecord(const DesktopRecordChanger& change)
{
    // Two registry keys, each value written on its own: there is no one write to make of them.
    return Change(Place::DesktopValues,
                  [&change](StoredValues& desktop) {
                      return Change(Place::DesktopColors,
                                    [&](StoredValues& colors) { return change(desktop, colors); });
                  });
}

} // namespace storage
