#include "resources/tools/ToolIcons.h"

#include <cstring>

#include "resources/tools/ToolIconData.h"

wxBitmap GetToolIconFallback(const char* iconName)
{
    for (const EmbeddedPng& icon : kToolIconPngs)
    {
        if (std::strcmp(icon.name, iconName) == 0)
            return wxBitmap::NewFromPNGData(icon.data, icon.size);
    }
    return wxBitmap();
}
