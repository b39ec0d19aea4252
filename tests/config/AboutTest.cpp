// The about box's texts.
#include "ConfigTestSupport.h"

#include "config/About.h"

TEST(FormatVersion, SplitsAtTheLastFullStop)
{
    // The part after the last full stop goes into the brackets. Text without a full stop serves as
    // both parts, so "7" gives "7 (7)".
    EXPECT_EQ("Version 1.0.4 (2)", FormatVersion("1.0.4.2"));
    EXPECT_EQ("Version 2 (0)", FormatVersion("2.0"));
    EXPECT_EQ("Version 7 (7)", FormatVersion("7"));
}

// wxTEST_DIALOG needs an expectation for this dialog type. The base class simply dismisses the box
// with the given id, and the specialisation must stand before its first use.
template <> class wxExpectModal<About> : public wxExpectDismissableModal<About>
{
public:
    explicit wxExpectModal(int id) : wxExpectDismissableModal<About>(id) {}
};

namespace
{
// The using declarations make the box's controls reachable without changing its behaviour, and the
// inherited constructors build it just as About is built.
class ProbeAbout : public About
{
public:
    using About::About;
    using AboutBox::m_hlEmail;
    using AboutBox::m_hlWebsite;
    using AboutBox::m_lblAppName;
    using AboutBox::m_lblDescription;
    using AboutBox::m_lblVersion;
};
} // namespace

TEST_F(ConfigTest, AboutBoxShowsTheProgramsTextsAndLinks)
{
    ProbeFrame* frame = OpenWindow();
    ProbeAbout about(frame, wxID_ANY, "About...", wxDefaultPosition, wxSize(263, 218));
    EXPECT_EQ("Lumora", about.m_lblAppName->GetLabel());
    EXPECT_EQ("Version 1.0.4 (2)", about.m_lblVersion->GetLabel());
    EXPECT_EQ("Free Wallpaper Changer Utility", about.m_lblDescription->GetLabel());
    EXPECT_EQ(About::kEmail, about.m_hlEmail->GetLabel());
    EXPECT_EQ(wxString("mailto:") + About::kEmail, about.m_hlEmail->GetURL());
    // The website link shows its bare address, unlike the e-mail link, whose target has mailto: in
    // front of the label.
    EXPECT_EQ(about.m_hlWebsite->GetLabel(), about.m_hlWebsite->GetURL());
    // Every text fits the column that was fitted to the placeholders.
    for (wxWindow* text :
         {static_cast<wxWindow*>(about.m_lblDescription), static_cast<wxWindow*>(about.m_hlWebsite),
          static_cast<wxWindow*>(about.m_hlEmail)})
        EXPECT_LE(text->GetBestSize().x, text->GetParent()->GetClientSize().x - 10);

    // The menu item and the tool share one id; it opens the box modally.
    wxTEST_DIALOG(frame->ClickTool(GUIFrame::idMenuAbout), wxExpectModal<About>(wxID_OK));
}
