// Writing 24-bit BMP files, laid out byte for byte as the framework's BMP writer lays them out.
#pragma once

#include <vector>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "base/Result.h"
#include "picture/PixelImage.h"

/// The picture as the bytes of a 24-bit BMP file.
std::vector<unsigned char> EncodeBmp24(const PixelImage& picture);

/// Writes that part of the picture as a 24-bit BMP file with the same bytes, row by row, replacing
/// the old file atomically. On failure the old file is intact and the message names the file and why;
/// an area that does not lie inside the picture is such a failure, and nothing is read.
Result WriteBmp24(const PixelImage& picture, const wxRect& area, const wxString& path);
