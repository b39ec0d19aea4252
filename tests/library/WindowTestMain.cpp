// The library's window tests need the framework's windows, so they run as an application on the display.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>

#include "tests/support/TestSupport.h"

namespace
{

// A failed framework assertion is a test failure, never a dialog that blocks the run.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "wx assertion " << cond.utf8_str().data() << " in "
                                                 << func.utf8_str().data() << ": " << msg.utf8_str().data();
}

class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Only the discovery run may go without a display: it lists the tests and runs none.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Nothing a test does may reach the real home, not even before its own temporary home exists.
    testing_support::TempHome home;
    testing_support::ScopedEnv noAccessibility("NO_AT_BRIDGE", "1");

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    wxTheApp->SetAppName("Lumora");
    wxTheApp->SetVendorName("Tandrel");
    wxInitAllImageHandlers();
    wxSetAssertHandler(FailOnAssert);
    // The managers' trace lines would bury the test output.
    wxLog::SetLogLevel(wxLOG_Info);
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
