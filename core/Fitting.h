// Picture fitting: which style a picture really gets, and the Scale and Cover geometry.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include "core/WallpaperStyle.h"

/// The style to use for the picture on a screen of the given size.
WallpaperStyle GetEffectiveStyle(const wxSize& pictureSize, const wxSize& screenSize,
                                 WallpaperStyle chosenStyle, bool tileSmallPictures, int smallPicturesMass,
                                 bool smartCover, double tolerance);

/// Size of the picture scaled to fit inside the box, aspect ratio kept.
wxSize GetScaledSize(const wxSize& pictureSize, const wxSize& box);

/// Scaled size and top-left offset of the picture scaled to cover the box.
void GetCoverGeometry(const wxSize& pictureSize, const wxSize& box, wxSize& scaledSize, wxPoint& offset);

void ScaleImage(wxImage& picture, int boxWidth, int boxHeight, bool highQuality);
void CoverImage(wxImage& picture, int boxWidth, int boxHeight, bool highQuality);

/// As ScaleImage and CoverImage, with the geometry taken from the picture's true size: the picture
/// itself may have been decoded at a reduced size, and the result must not depend on that.
void ScaleImageFrom(wxImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight, bool highQuality);
void CoverImageFrom(wxImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight, bool highQuality);

/// Cover without the final cut: scales the picture and returns the box-sized part of it that is the
/// result, so that a writer can take those pixels without copying them first.
wxRect CoverImageArea(wxImage& picture, const wxSize& trueSize, int boxWidth, int boxHeight,
                      bool highQuality);

int Gcd(int a, int b);

/// "(%d:%d)  (%.2f)": the reduced ratio and the quotient, e.g. "(16:9)  (1.78)".
wxString GetAspectText(int width, int height);
