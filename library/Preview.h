// The preview picture of the selected picture: what the preview box shows, made without windows.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include "core/PixelImage.h"

/// The picture (taken over: pass it with std::move) fitted into box with its aspect ratio kept (a small one
/// is enlarged), centred on a white canvas of exactly the box's size; transparent parts show the white.
wxImage MakePreviewImage(PixelImage picture, const wxSize& box);

/// The white canvas shown when no picture is selected.
wxImage MakeBlankPreview(const wxSize& box);

/// The status bar text of a picture's size: "1920x1080  (16:9)  (1.78)".
wxString GetPictureSizeText(int width, int height);
