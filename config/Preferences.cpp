// The preferences side of the main window: controls to and from the settings, the panel, and the
// log-on entries of the changer and the tray agent.
#include <wx/colour.h>
#include <wx/sizer.h>

#include "config/WallpaperConfigFrame.h"
#include "system/Autostart.h"

namespace
{
const char* const kChangerEntry = "LMRChanger";
const char* const kAgentEntry = "LMRAgent";

wxString ColourText(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_HTML_SYNTAX);
}
} // namespace

Result WallpaperConfigFrame::LoadPreferences()
{
    // Settings that cannot be read show as the defaults; saving them later fails in the same way
    // rather than replacing what the person stored.
    const Result loaded = m_settings.Load();

    m_toolBar->ToggleTool(idToolPreferences, m_settings.GetShowPreferences());
    ShowPreferencesPanel(m_settings.GetShowPreferences());

    m_chkOnStartUp->SetValue(m_settings.GetChangeOnStartup());
    m_chkEvery->SetValue(m_settings.GetChangeAtInterval());

    // A stored value the lists do not offer leaves the control as it is; the next save replaces it.
    const int interval = m_choInterval->FindString(wxString::Format("%d", m_settings.GetInterval()));
    if (static_cast<unsigned>(interval) < m_choInterval->GetCount())
        m_choInterval->SetSelection(interval);
    if (static_cast<unsigned>(m_settings.GetWallpaperStyle()) < m_choStyle->GetCount())
        m_choStyle->SetSelection(m_settings.GetWallpaperStyle());

    // The program only ever stores "#RRGGBB"; anything unreadable shows as the default black.
    wxColour background;
    if (!background.Set(m_settings.GetBackground()))
        background = *wxBLACK;
    m_clrBackground->SetColour(background);
    m_choBackground->SetString(0, ColourText(background));

    // "Automatic" has no entry of its own, so that mode shows as no selection.
    m_choBackground->SetSelection(m_settings.GetAutoBackground() ? wxNOT_FOUND : 0);
    m_clrBackground->Show(!m_settings.GetAutoBackground());

    m_choResizeMethod->SetSelection(m_settings.GetHQResampling() ? 0 : 1);
    m_chkTileSmallPictures->SetValue(m_settings.GetTileSmallPictures());
    m_chkSmartCover->SetValue(m_settings.GetSmartCover());
    return loaded;
}

Result WallpaperConfigFrame::SavePreferences()
{
    m_settings.SetShowPreferences(m_toolBar->GetToolState(idToolPreferences));
    m_settings.SetChangeOnStartup(m_chkOnStartUp->GetValue());
    m_settings.SetChangeAtInterval(m_chkEvery->GetValue());
    long interval = 0;
    m_choInterval->GetStringSelection().ToLong(&interval);
    m_settings.SetInterval(static_cast<int>(interval));
    m_settings.SetWallpaperStyle(m_choStyle->GetSelection());
    m_settings.SetAutoBackground(m_choBackground->GetSelection() == 1);
    m_settings.SetBackground(ColourText(m_clrBackground->GetColour()));
    m_settings.SetHQResampling(m_choResizeMethod->GetSelection() == 0);
    m_settings.SetTileSmallPictures(m_chkTileSmallPictures->GetValue());
    m_settings.SetSmartCover(m_chkSmartCover->GetValue());
    return m_settings.Save();
}

void WallpaperConfigFrame::ShowPreferencesPanel(bool show)
{
    // The main area takes or gives back the column's width.
    m_szrMainRow->Show(m_szrPreferences, show, true);
    m_szrMainRow->Layout();
}

void WallpaperConfigFrame::OnToolPreferences(wxCommandEvent&)
{
    ShowPreferencesPanel(m_toolBar->GetToolState(idToolPreferences));
}

void WallpaperConfigFrame::OnChoBackground(wxCommandEvent&)
{
    m_clrBackground->Show(m_choBackground->GetSelection() == 0);
    // A picker hidden since start-up has never been placed; without a layout it would show at the
    // panel's corner.
    m_pnlPreferences->Layout();
}

void WallpaperConfigFrame::OnClrBackground(wxColourPickerEvent& event)
{
    m_choBackground->SetString(0, ColourText(event.GetColour()));
    m_choBackground->SetSelection(0);
}

Result WallpaperConfigFrame::SetChangerAutostart(bool on)
{
    if (on)
        return platform::SetAutostartEntry(kChangerEntry, {m_changerPath, "--next"});
    return platform::DeleteAutostartEntry(kChangerEntry);
}

Result WallpaperConfigFrame::SetAgentAutostart(bool on)
{
    if (on)
        return platform::SetAutostartEntry(kAgentEntry, {m_agentPath});
    return platform::DeleteAutostartEntry(kAgentEntry);
}
