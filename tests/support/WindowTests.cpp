#include "tests/support/TestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>

#include "storage/AppIdentity.h"

namespace testing_support
{

namespace
{

class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

} // namespace

int RunWindowTests(int argc, char** argv, const std::function<void()>& afterStart)
{
    testing::InitGoogleTest(&argc, argv);
    // Only the discovery run may go without a display: it lists the tests and runs none. The flag
    // is read from the test framework, which has taken it out of argv by now.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Nothing a test does may reach the real home, not even before its own temporary home exists.
    TempHome home;
    ScopedEnv noAccessibility("NO_AT_BRIDGE", "1");
    // No session bus unless a test starts its own: GLib would otherwise launch one for the display,
    // which ends with the display and takes the process with it.
    ScopedEnv noSessionBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.Root() + "/no-session-bus");
    // Each run brings its own display, so that the tests need no session and no script around them.
    XvfbServer display("1920x1080x24");
    if (!display.IsRunning())
    {
        std::fprintf(stderr, "Xvfb did not start.\n");
        return 1;
    }

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "The toolkit could not start on the test's own display.\n");
        return 1;
    }
    SetAppIdentity();
    wxInitAllImageHandlers();
    // The managers' trace lines would bury the test output.
    wxLog::SetLogLevel(wxLOG_Info);
    if (afterStart)
        afterStart();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

} // namespace testing_support
