// The changer's in-process tests: the framework's base, the picture handlers and the identity, as
// the changer sets them up; no display unless a test starts its own.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "storage/AppIdentity.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer framework;
    if (!framework.IsOk())
        return 1;
    // The trace lines of a change would bury the test output.
    wxLog::SetLogLevel(wxLOG_Info);
    SetAppIdentity();
    wxInitAllImageHandlers();
    return RUN_ALL_TESTS();
}
