// Between the framework's images, which the tests make and save pictures with, and the change's own.
#pragma once

#include <wx/image.h>

#include "picture/PixelImage.h"

/// The same pixels, alpha and mask colour; an empty image for an empty one.
PixelImage ToPixelImage(const wxImage& image);
wxImage ToWxImage(const PixelImage& image);

// The fitting, loading and writing calls with the framework's images, as the tests make them and
// compare them with the framework's own results: each converts in, calls the change's own function,
// and converts the result back.
#include "change/MonitorLayout.h"
#include "change/Wallpaper.h"
#include "picture/Fitting.h"
#include "picture/PictureFile.h"

Result ScaleImage(wxImage& picture, int boxWidth, int boxHeight, bool highQuality);
Result CoverImage(wxImage& picture, int boxWidth, int boxHeight, bool highQuality);
Result ScaleImageFrom(wxImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight,
                      bool highQuality);
Result CoverImageFrom(wxImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight,
                      bool highQuality);
Result CoverImageArea(wxImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight, bool highQuality,
                      wxRect& area);
Result LoadPicture(const wxString& path, const PictureHeader& header, const wxSize& neededSize,
                   wxImage& picture, bool reduceWhileDecoding = false);
Result LoadPictureFile(const wxString& path, const wxSize& neededSize, wxImage& picture);
Result RenderWallpaper(const wxImage& picture, const wxString& bitmapPath, WallpaperStyle style,
                       bool highQuality, const wxSize& screenSize);
Result RenderWallpaper(const wxImage& picture, const wxSize& trueSize, const wxString& bitmapPath,
                       WallpaperStyle style, bool highQuality, const wxSize& screenSize);
std::vector<unsigned char> EncodeBmp24(const wxImage& picture);
Result WriteBmp24(const wxImage& picture, const wxRect& area, const wxString& path);
platform::MonitorFitter MakeMonitorFitter(const wxImage& picture, const wxSize& trueSize,
                                          WallpaperStyle style, bool highQuality);
