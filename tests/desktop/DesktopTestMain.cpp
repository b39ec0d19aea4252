// The platform tests run with the framework's base initialised and GSettings kept in memory, so
// no test touches the real dconf database.
#include <glib.h>
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>

#include "storage/Paths.h"

int main(int argc, char** argv)
{
    g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
    // Stand-in schemas for desktops that are not installed here, beside the real ones.
    g_setenv("GSETTINGS_SCHEMA_DIR", LUMORA_TEST_SCHEMA_DIR, TRUE);
    testing::InitGoogleTest(&argc, argv);
    wxInitializer framework;
    // As the programs do: paths from the environment keep their bytes.
    platform::UseFileNameConversion();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
    return RUN_ALL_TESTS();
}
