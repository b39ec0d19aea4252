// The core needs the framework's base services (strings, files, image handlers), not a display.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>

#include "storage/AppIdentity.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer framework;
    if (!framework.IsOk())
        return 1;
    SetAppIdentity();
    wxInitAllImageHandlers();
    return RUN_ALL_TESTS();
}
