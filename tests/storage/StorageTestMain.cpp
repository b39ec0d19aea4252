// The storage library needs the framework's base services alone.
#include <gtest/gtest.h>
#include <wx/init.h>

#include "core/AppIdentity.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer framework;
    if (!framework.IsOk())
        return 1;
    SetAppIdentity();
    return RUN_ALL_TESTS();
}
