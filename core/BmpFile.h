// Decoding BMP pictures.
#pragma once

#include <cstdio>
#include <wx/gdicmn.h>

#include "core/PixelImage.h"

/// Decodes the BMP file from its start; false, the picture empty, for a damaged or unsupported file or
/// one whose pixels differ in size from declaredSize. Throws std::bad_alloc when the memory cannot be had.
bool DecodeBmp(std::FILE* file, const wxSize& declaredSize, PixelImage& picture);
