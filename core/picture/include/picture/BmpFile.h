// BMP pictures decoded without the GUI toolkit, with stb_image's BMP reader.
#pragma once

#include <cstdio>
#include <wx/gdicmn.h>

#include "picture/PixelImage.h"

/// Decodes the BMP file, read from its start, into picture: colour rows from the top, and an alpha
/// channel when the file has one that is not wholly opaque.
///
/// declaredSize is the size its header declares, already checked against the picture limit. False,
/// and the picture empty, for a damaged or unsupported file (run-length or embedded JPEG/PNG data,
/// fewer bytes than the pixels need, another size than declared); std::bad_alloc when the memory
/// cannot be had. Nothing larger than the declared size is ever allocated.
bool DecodeBmp(std::FILE* file, const wxSize& declaredSize, PixelImage& picture);
