#include "storage/Settings.h"

#include <wx/log.h>

#include "storage/Store.h"

static_assert(setting::Of(setting::WallpaperStyle).number == wsCover, "the default style is Cover");

Settings::Settings()
{
    for (int id = 0; id < setting::Count; ++id)
    {
        const setting::Entry& entry = setting::kTable[id];
        m_values[id].number = entry.number;
        m_values[id].text = wxString::FromUTF8(entry.text);
    }
}

Result Settings::Load()
{
    wxLogDebug("CALL: Settings::Load()");
    Settings loaded(*this);
    const Result read = storage::Read(storage::Place::Settings,
                                      [&loaded](const storage::StoredValues& values)
                                      {
                                          for (int id = 0; id < setting::Count; ++id)
                                              loaded.ReadValue(values, id);
                                      });
    if (!read)
        return read;
    *this = loaded;
    m_modified = false;
    return Result::Ok();
}

Result Settings::Save()
{
    wxLogDebug("CALL: Settings::Save()");
    // An unchanged record leaves the store alone: not even opened, so nothing can be rewritten.
    if (!m_modified)
        return Result::Ok();
    const Result written = storage::Change(storage::Place::Settings,
                                           [this](storage::StoredValues& values)
                                           {
                                               for (int id = 0; id < setting::Count; ++id)
                                                   WriteValue(values, id);
                                               return Result::Ok();
                                           });
    if (written)
        m_modified = false;
    return written;
}

void Settings::ReadValue(const storage::StoredValues& values, int id)
{
    const setting::Entry& entry = setting::kTable[id];
    Value& value = m_values[id];
    switch (entry.kind)
    {
    case setting::Kind::Bool:
    {
        bool flag = false;
        value.read = values.ReadBool(entry.key, flag);
        if (value.read)
            value.number = flag ? 1 : 0;
        return;
    }
    case setting::Kind::Int:
    {
        int number = 0;
        value.read = values.ReadInt(entry.key, number);
        if (value.read)
            value.number = number;
        return;
    }
    case setting::Kind::Text:
        value.read = values.ReadText(entry.key, value.text);
        return;
    }
}

void Settings::WriteValue(storage::StoredValues& values, int id) const
{
    const setting::Entry& entry = setting::kTable[id];
    const Value& value = m_values[id];
    // A value the window never shows is only written back as it was read, never made up.
    if (entry.saving == setting::Saving::KeepAsRead && !value.read)
        return;
    switch (entry.kind)
    {
    case setting::Kind::Bool:
        values.WriteBool(entry.key, value.number != 0);
        return;
    case setting::Kind::Int:
        values.WriteNumber(entry.key, value.number);
        return;
    case setting::Kind::Text:
        values.WriteText(entry.key, value.text);
        return;
    }
}

void Settings::SetBool(setting::Id id, bool value)
{
    m_values[id].number = value ? 1 : 0;
    m_modified = true;
}

void Settings::SetInt(setting::Id id, int value)
{
    m_values[id].number = value;
    m_modified = true;
}

void Settings::SetText(setting::Id id, const wxString& value)
{
    m_values[id].text = value;
    m_modified = true;
}
