// The table of desktops, the choice of one for the session, and the desktop values a backend is handed.
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <wx/log.h>

#include "desktop/Desktop.h"
#include "linux/DesktopBackends.h"
#include "storage/StoredKeys.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

// Tile "1" wins over the style, so "2" with "1" tiles. Without it, style "2" stretches, and the
// other styles tried here, unknown and empty ones included, fall back to centre.
TEST(DesktopValues, ArrangementFollowsTheWindowsValues)
{
    using platform::Arrangement;
    const struct
    {
        const char* style;
        const char* tile;
        Arrangement arrangement;
    } cases[] = {
        {"0", "0", Arrangement::Centre}, {"0", "1", Arrangement::Tile}, {"2", "0", Arrangement::Stretch},
        {"2", "1", Arrangement::Tile},   {"", "", Arrangement::Centre}, {"6", "0", Arrangement::Centre},
        {"x", "y", Arrangement::Centre},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ArrangementFromValues(c.style, c.tile), c.arrangement)
            << c.style << "/" << c.tile;
}

TEST(DesktopValues, ColourTexts)
{
    // A colour is three decimal numbers from 0 to 255 with spaces around them as they come, so " 1
    // 2 3 " is good. Two numbers, four, a hex form or 256 fail as a whole; nothing is clamped or
    // filled in.
    const struct
    {
        const char* text;
        bool ok;
        int r, g, b;
    } cases[] = {
        {"255 128 0", true, 255, 128, 0}, {"0 0 0", true, 0, 0, 0},    {" 1  2 3 ", true, 1, 2, 3},
        {"256 0 0", false, 0, 0, 0},      {"-1 0 0", false, 0, 0, 0},  {"1 2", false, 0, 0, 0},
        {"1 2 3 4", false, 0, 0, 0},      {"#FF8000", false, 0, 0, 0}, {"", false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        const ResultOr<RgbColour> colour = platform::ParseColourText(c.text);
        EXPECT_EQ(colour.IsOk(), c.ok) << c.text;
        // The numbers of a failing row are mere fillers, and a failed result has no colour to look
        // at.
        if (c.ok)
        {
            EXPECT_EQ(*colour, RgbColour(c.r, c.g, c.b)) << c.text;
        }
    }
    // Each part takes two lower-case digits, zero included: 255, 128, 0 become ff, 80, 00.
    EXPECT_EQ(platform::HexColour(RgbColour(255, 128, 0)), "#ff8000");
}

TEST(DesktopBackendChoice, DetectsTheSessionsDesktop)
{
    // Names come before the other facts: KDE is chosen although layer-shell is offered too. The
    // current desktop may be a list split by colons, and the session name helps when it is empty.
    // When no name is known, the sway socket decides first, then layer-shell on Wayland, then X11
    // outside Wayland, and at last "none".
    const struct
    {
        const char* current;
        const char* session;
        bool wayland, sway, x11, layerShell;
        const char* backend;
    } cases[] = {
        {"GNOME", "", true, false, true, false, "gnome"},
        {"ubuntu:GNOME", "ubuntu", false, false, true, false, "gnome"},
        {"Budgie:GNOME", "", false, false, true, false, "gnome"},
        {"GNOME-Flashback:GNOME", "", false, false, true, false, "gnome"},
        {"Unity", "", false, false, true, false, "gnome"},
        {"X-Cinnamon", "cinnamon", false, false, true, false, "cinnamon"},
        {"MATE", "", false, false, true, false, "mate"},
        {"KDE", "plasmawayland", true, false, true, true, "kde"},
        {"XFCE", "xfce", false, false, true, false, "xfce"},
        {"LXQt", "lxqt", false, false, true, false, "lxqt"},
        {"", "Lubuntu", false, false, true, false, "lxqt"},
        {"LXDE", "LXDE", false, false, true, false, "lxde"},
        {"sway", "", true, true, false, true, "sway"},
        {"", "plasma", false, false, true, false, "kde"},
        {"", "", true, true, false, false, "sway"},
        {"", "", false, false, true, false, "x11"},
        {"i3", "i3", false, false, true, false, "x11"},
        // A compositor nobody listed is known by the protocol it offers, not by its name.
        {"Hyprland", "", true, false, true, true, "layer-shell"},
        {"", "", true, false, false, true, "layer-shell"},
        // An unknown Wayland desktop without it: the X11 root window there is not what the user sees.
        {"Hyprland", "", true, false, true, false, "none"},
        {"", "", false, false, false, false, "none"},
    };
    for (const auto& c : cases)
    {
        // The facts are filled in by hand, so the result does not depend on the desktop the tests
        // run in.
        platform::SessionFacts facts;
        facts.m_currentDesktop = c.current;
        facts.m_desktopSession = c.session;
        facts.m_wayland = c.wayland;
        facts.m_swaySock = c.sway;
        facts.m_x11 = c.x11;
        facts.m_layerShell = c.layerShell;
        EXPECT_EQ(platform::DetectDesktopBackend(facts), c.backend) << c.current << "/" << c.session;
    }
}

// Each entry as people and the other parts of Lumora know it: one row per desktop, in the table's order.
TEST(DesktopTable, EachDesktopIsDescribedAsItBehaves)
{
    // The rows stand in the table's own order and are compared by index, so a new desktop needs
    // its row at the same place. A null service means that the entry names no bus service for
    // log-on.
    const struct
    {
        const char* backend;
        const char* displayName;
        const char* logOnService;
        bool drawsEachMonitor, cachesByPath, setsColourAtOnce, drawsOnRootWindow;
    } rows[] = {
        {"gnome", "GNOME", "ca.desrt.dconf", false, true, true, false},
        {"cinnamon", "Cinnamon", "ca.desrt.dconf", false, true, true, false},
        {"mate", "MATE", "ca.desrt.dconf", false, true, true, false},
        {"kde", "KDE Plasma", "org.kde.plasmashell", false, true, false, false},
        {"xfce", "XFCE", "org.xfce.Xfconf", false, true, true, false},
        {"lxqt", "LXQt", "org.pcmanfm.PCManFM", false, true, false, false},
        {"lxde", "LXDE", nullptr, false, true, false, false},
        {"sway", "sway", nullptr, true, false, false, false},
        {"layer-shell", "The Wayland compositor", nullptr, true, false, false, false},
        {"x11", "The X11 desktop", nullptr, true, false, true, true},
    };
    const std::vector<platform::DesktopDescriptor>& table = platform::DesktopTable();
    // This must stop the test, not just report: with a longer table the loop would read past the
    // end of rows.
    ASSERT_EQ(table.size(), std::size(rows));
    for (size_t i = 0; i < table.size(); ++i)
    {
        const platform::DesktopDescriptor& desktop = table[i];
        const auto& row = rows[i];
        SCOPED_TRACE(row.backend);
        EXPECT_STREQ(desktop.m_backend, row.backend);
        EXPECT_STREQ(desktop.m_displayName, row.displayName);
        // EXPECT_STREQ takes null pointers and finds null equal to null alone, so a missing
        // service is not mixed up with an empty name.
        EXPECT_STREQ(desktop.m_logOnService, row.logOnService);
        // The null test comes first because a std::string must not be made from a null pointer.
        EXPECT_EQ(desktop.m_serviceIsDconf,
                  row.logOnService && std::string(row.logOnService) == "ca.desrt.dconf");
        EXPECT_EQ(desktop.m_drawsEachMonitor, row.drawsEachMonitor);
        EXPECT_EQ(desktop.m_cachesByPath, row.cachesByPath);
        // The row states whether the entry has a function for setting the colour; the function is
        // not called.
        EXPECT_EQ(static_cast<bool>(desktop.m_setColour), row.setsColourAtOnce);
        EXPECT_EQ(desktop.m_drawsOnRootWindow, row.drawsOnRootWindow);
    }
}

TEST(DesktopTable, EveryDesktopIsWholeAndNamedOnce)
{
    // The sets live across the whole loop, so a name is caught when two desktops share it and also
    // when one desktop lists it twice. The second member of what insert returns is false for a
    // name already there.
    std::set<std::string> backends, names, programs;
    for (const platform::DesktopDescriptor& desktop : platform::DesktopTable())
    {
        EXPECT_TRUE(backends.insert(desktop.m_backend).second) << desktop.m_backend;
        // A session name claimed by two entries would no longer settle which desktop is meant.
        for (const char* name : desktop.m_sessionNames)
            EXPECT_TRUE(names.insert(name).second) << name << " is claimed twice";
        for (const char* program : desktop.m_desktopWindowPrograms)
            EXPECT_TRUE(programs.insert(program).second) << program << " is claimed twice";
        EXPECT_TRUE(desktop.m_setWallpaper) << desktop.m_backend;
        EXPECT_TRUE(desktop.m_displayName) << desktop.m_backend;
        // Known by its names, by the session's facts, or both; never by neither.
        EXPECT_TRUE(!desktop.m_sessionNames.empty() || desktop.m_runsIn) << desktop.m_backend;
        // Addresses are compared, not contents: the lookup must return the entry of the table
        // itself, and the table must stay in one place between calls.
        EXPECT_EQ(platform::FindDesktop(desktop.m_backend), &desktop);
        // The hint shown to users has to mention each backend, so a new entry cannot be left out
        // of it.
        EXPECT_NE(platform::SupportedDesktopsHint().Find(desktop.m_backend), wxNOT_FOUND)
            << desktop.m_backend;
    }
    // "none" can be chosen but is no desktop of the table, so callers must expect a null pointer
    // for it.
    EXPECT_EQ(platform::FindDesktop("none"), nullptr);
}

// The README lists the names to choose from; it names every desktop of the table, in its order.
TEST(DesktopTable, TheReadmeListsEveryBackend)
{
    std::ifstream file(LUMORA_SOURCE_DIR "/README.md");
    ASSERT_TRUE(file) << "README.md";
    std::stringstream text;
    text << file.rdbuf();
    const std::string readme = text.str();
    // The list is found by the words that open it, so rewording that sentence in the README means
    // changing the text here and below.
    const size_t start = readme.find("to one of `");
    ASSERT_NE(start, std::string::npos);
    // The list is taken to end at the first full stop, so no backend name or remark inside it may
    // contain one.
    const size_t end = readme.find('.', start);
    std::string expected;
    // The first name brings the opening words and the later ones a comma, which gives "to one of
    // `gnome`, `cinnamon`" and so on in table order. "none" is added after the loop because the
    // table does not hold it.
    for (const platform::DesktopDescriptor& desktop : platform::DesktopTable())
        expected += (expected.empty() ? "to one of `" : ", `") + std::string(desktop.m_backend) + "`";
    expected += " or `none` to force one";
    std::string listed = readme.substr(start, end - start);
    // The README may wrap the list at a space. Each line feed becomes one space, so an indented or
    // doubled break would still differ.
    for (char& c : listed)
        if (c == '\n')
            c = ' ';
    EXPECT_EQ(listed, expected);
}

TEST(DesktopBackendChoice, EnvironmentBeatsSettingBeatsDetection)
{
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
    // A value left in the environment of the test run would win over the setting and the detection
    // checked next.
    unsetenv("LUMORA_DESKTOP_BACKEND");
    EXPECT_EQ(platform::ChooseDesktopBackend(""), "xfce");
    // Spaces around the name and its letter case do not matter in the setting.
    EXPECT_EQ(platform::ChooseDesktopBackend(" Sway "), "sway");
    {
        ScopedEnv forced("LUMORA_DESKTOP_BACKEND", "none");
        EXPECT_EQ(platform::ChooseDesktopBackend("sway"), "none");
    }
    {
        ScopedEnv forced("LUMORA_DESKTOP_BACKEND", "windows");
        wxString unknown;
        // An unknown name in the environment does not hand over to the setting: the result is the
        // detected "xfce", not "sway". The name is passed out so that the user can be told of it.
        EXPECT_EQ(platform::ChooseDesktopBackend("sway", &unknown), "xfce");
        EXPECT_EQ(unknown, "windows");
    }
}

// The change asks once: the setting read with the others, and the first choice stands.
TEST(DesktopBackendChoice, ASessionChoosesOnceAndTellsOfAnUnknownName)
{
    TempHome home;
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
    unsetenv("LUMORA_DESKTOP_BACKEND");
    StoreSetting(stored_key::kDesktopBackend, "Sway");
    // The setting comes back as it was stored; the capital letter is dealt with when the backend
    // is chosen.
    EXPECT_EQ(platform::ConfiguredDesktopBackend(), "Sway");
    {
        platform::DesktopSession session;
        // Choosing "none" fails, and the message names the variable with which another backend can
        // be forced.
        EXPECT_TRUE(session.Choose("none").GetMessage().Contains("LUMORA_DESKTOP_BACKEND"));
        // "xfce" would work by itself, but the first choice stands, so the session gives the same
        // failure again.
        EXPECT_FALSE(session.Choose("xfce"));
        EXPECT_FALSE(session.DrawsEachMonitor());
        // "none" is a known name, so it leaves no notice about an unknown one.
        EXPECT_TRUE(session.TakeNotices().empty());
    }
    {
        // Without a choice of its own a session reads the setting.
        platform::DesktopSession session;
        // The detected XFCE does not draw each monitor and sway does, so true here can come from
        // the stored setting alone.
        EXPECT_TRUE(session.DrawsEachMonitor());
    }
    {
        platform::DesktopSession session;
        // An unknown name is no failure: the session goes on with the detected desktop and keeps a
        // warning for the caller.
        EXPECT_TRUE(session.Choose("mystery"));
        const std::vector<platform::DesktopNotice> notices = session.TakeNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].m_level, platform::DesktopNotice::Level::Warning);
        EXPECT_EQ(notices[0].m_message,
                  "Unknown desktop backend \"mystery\"; using the one of the running desktop.");
        // Taking the notices empties the list, so the same warning is not told twice.
        EXPECT_TRUE(session.TakeNotices().empty());
    }
}

// A backend learns by which name the session called its desktop, where that changes what it does.
TEST(DesktopBackendChoice, TheSessionNameOfTheChosenDesktop)
{
    const platform::DesktopDescriptor& gnome = *platform::FindDesktop("gnome");
    // The session name is a second source, and a value from the test run could stand in for the
    // name expected below.
    unsetenv("DESKTOP_SESSION");
    {
        ScopedEnv current("XDG_CURRENT_DESKTOP", "Budgie:GNOME");
        // Both names in the list belong to the GNOME entry. The first one is returned, in lower
        // case, so that the backend can tell Budgie from GNOME proper.
        EXPECT_EQ(platform::SessionNameOf(gnome), "budgie");
        // A desktop the session does not name gives an empty text, as when its backend was forced.
        EXPECT_EQ(platform::SessionNameOf(*platform::FindDesktop("xfce")), "");
    }
    {
        // With the current desktop empty, the name has to come from DESKTOP_SESSION.
        ScopedEnv current("XDG_CURRENT_DESKTOP", "");
        ScopedEnv session("DESKTOP_SESSION", "ubuntu");
        EXPECT_EQ(platform::SessionNameOf(gnome), "ubuntu");
    }
}

TEST(DesktopServiceWait, NoWaitForABackendThatIsNotTheSessionsOwn)
{
    // Plasma forced in a session that is not Plasma: its shell will never come, so no waiting. A
    // wait would end in a failure, as the shell is not on the bus; success says there was none.
    TempHome home;
    // The test needs a bus without a Plasma shell on it. On the bus of a running Plasma session
    // the shell would be found at once, and success would not show that the wait was skipped.
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.IsRunning());
    ScopedEnv session("XDG_CURRENT_DESKTOP", "XFCE");
    // This backend has a log-on service in the table, org.kde.plasmashell, so there is something
    // to wait for; a backend without one would pass for the wrong reason.
    ScopedEnv backend("LUMORA_DESKTOP_BACKEND", "kde");
    EXPECT_TRUE(platform::PrepareDesktop());
}
