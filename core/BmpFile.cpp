#include "core/BmpFile.h"

// Placeholder until the decoder lands.
bool DecodeBmp(std::FILE*, const wxSize&, PixelImage& picture)
{
    picture.Destroy();
    return false;
}
