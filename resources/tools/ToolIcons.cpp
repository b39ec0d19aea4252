#include "resources/tools/ToolIcons.h"

#include <cstring>
#include <wx/image.h>

#include "resources/tools/ToolIconData.h"

wxBitmap GetToolIconFallback(const char* iconName)
{
    for (const EmbeddedPng& icon : kToolIconPngs)
    {
        if (std::strcmp(icon.name, iconName) == 0)
        {
            // GTK decodes PNG data itself; elsewhere it goes through the framework's PNG reader,
            // which the window's tool bar needs before the frame registers the others.
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                wxImage::AddHandler(new wxPNGHandler);
            return wxBitmap::NewFromPNGData(icon.data, icon.size);
        }
    }
    return wxBitmap();
}
