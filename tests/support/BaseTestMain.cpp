// The main of the test programs whose libraries need the framework's base services alone (files,
// storage, the system services, the program's own answers): the identity and the paths as the
// changer and the agent set them up.
#include <gtest/gtest.h>
#include <wx/init.h>

#include "storage/AppIdentity.h"
#include "storage/Paths.h"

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
