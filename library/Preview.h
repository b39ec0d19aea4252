// The preview picture of the selected picture: what the preview box shows, made without windows.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include "base/Result.h"
#include "picture/PixelImage.h"

/// The picture (taken over: pass it with std::move) fitted into box with its aspect ratio kept (a small one
/// is enlarged), centred on a white canvas of exactly the box's size; transparent parts show the white.
/// trueSize is the picture's size in its file when it was decoded smaller; empty for its own size.
wxImage MakePreviewImage(PixelImage picture, const wxSize& box, const wxSize& trueSize = wxSize());

/// Decodes the picture for a preview box: no larger than the box needs, under the limits of the
/// wallpaper change, so that a picture that costs more than it shows is refused at once. trueSize
/// gets its size in the file.
Result LoadPreviewPicture(const wxString& path, const wxSize& box, PixelImage& picture, wxSize& trueSize);

/// The white canvas shown when no picture is selected.
wxImage MakeBlankPreview(const wxSize& box);

/// The status bar text of a picture's size: "1920x1080  (16:9)  (1.78)".
wxString GetPictureSizeText(int width, int height);
