// The storage library needs the framework's base services alone.
#include <gtest/gtest.h>
#include <wx/init.h>

#include "core/AppIdentity.h"
#include "core/platform/Paths.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer framework;
    if (!framework.IsOk())
        return 1;
    SetAppIdentity();
    // As the changer and the agent do: paths from the environment keep their bytes.
    platform::UseFileNameConversion();
    return RUN_ALL_TESTS();
}
