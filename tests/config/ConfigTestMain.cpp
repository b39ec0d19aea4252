// The window tests need the toolkit running with a display; each test gets its own private home.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>

#include "core/AppIdentity.h"

namespace
{
class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Only the discovery run may go without a display: it lists the tests and runs none.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        fprintf(stderr, "The toolkit could not start; is DISPLAY set?\n");
        return 1;
    }
    SetAppIdentity();
    wxInitAllImageHandlers();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
