// The BMP decoder alone, on the size the loader's header check reads (and, as a damaged file could
// make it, a size one row taller): whatever the bytes, it refuses or gives a picture of that size.
#include <cstdio>
#include <new>

#include "fuzz/FuzzSupport.h"
#include "picture/BmpFile.h"
#include "picture/PictureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InitFuzzEnvironment();
    const wxString& path = WriteScratchFile(data, size, ".bmp");
    PictureHeader header;
    if (!ReadPictureHeader(path, header) || header.m_type != wxBITMAP_TYPE_BMP)
        return 0;
    // As in the picture target: a legitimate large picture only slows the search down.
    if (static_cast<long long>(header.m_size.GetWidth()) * header.m_size.GetHeight() > 4LL * 1000 * 1000)
        return 0;
    for (const wxSize& declared :
         {header.m_size, wxSize(header.m_size.GetWidth(), header.m_size.GetHeight() + 1)})
    {
        std::FILE* file = std::fopen(path.utf8_str(), "rb");
        if (!file)
            __builtin_trap();
        PixelImage picture;
        bool decoded = false;
        try
        {
            decoded = DecodeBmp(file, declared, picture);
        }
        catch (const std::bad_alloc&)
        {
            decoded = false;
        }
        std::fclose(file);
        if (decoded != picture.IsOk() || (decoded && picture.GetSize() != declared))
            __builtin_trap();
        if (decoded)
        {
            // Touch every byte, so that a short buffer shows under the address sanitizer.
            const size_t pixels = static_cast<size_t>(declared.GetWidth()) * declared.GetHeight();
            unsigned sum = 0;
            for (size_t i = 0; i < pixels * 3; ++i)
                sum += picture.GetData()[i];
            if (picture.HasAlpha())
                for (size_t i = 0; i < pixels; ++i)
                    sum += picture.GetAlpha()[i];
            if (sum == 0xFFFFFFFFu)
                std::puts("");
        }
    }
    return 0;
}
