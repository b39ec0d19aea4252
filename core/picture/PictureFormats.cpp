// The formats the programs read. A new format is its own file, a line here and its test.
#include "picture/PictureFormat.h"

#include <string>

const PictureFormat& BmpFormat();
const PictureFormat& PngFormat();
const PictureFormat& JpegFormat();
const PictureFormat& GifFormat();

const std::vector<const PictureFormat*>& GetPictureFormats()
{
    static const std::vector<const PictureFormat*> kFormats = {
        &BmpFormat(),
        &PngFormat(),
        &JpegFormat(),
        &GifFormat(),
    };
    return kFormats;
}

bool IsExtensionOf(const PictureFormat& format, const wxString& extension)
{
    for (const char* known : format.GetExtensions())
    {
        bool same = extension.length() == std::char_traits<char>::length(known);
        for (size_t i = 0; i < extension.length() && same; ++i)
        {
            // ASCII letters alone: a locale's own case rules (a Turkish dotless i) must not decide.
            wxUniChar c = extension[i];
            if (c >= 'A' && c <= 'Z')
                c = wxUniChar(c.GetValue() - 'A' + 'a');
            same = c == wxUniChar(known[i]);
        }
        if (same)
            return true;
    }
    return false;
}

const PictureFormat* FindPictureFormat(const wxString& extension)
{
    for (const PictureFormat* format : GetPictureFormats())
        if (IsExtensionOf(*format, extension))
            return format;
    return nullptr;
}
