// The picture library's models need the framework's base services and its image handlers, no display.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "storage/AppIdentity.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer framework;
    if (!framework.IsOk())
        return 1;
    // Nothing a test does may reach the real home, not even before its own temporary home exists.
    testing_support::TempHome home;
    SetAppIdentity();
    wxInitAllImageHandlers();
    // The trace lines would bury the test output.
    wxLog::SetLogLevel(wxLOG_Info);
    return RUN_ALL_TESTS();
}
