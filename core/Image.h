// The picture class of the programs.
#pragma once

#include <wx/image.h>

class Image : public wxImage
{
public:
    using wxImage::wxImage;
};
