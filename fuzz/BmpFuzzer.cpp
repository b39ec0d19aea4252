// The BMP decoder alone, on the size the loader's header check reads (and, as a damaged file could
// make it, a size one row taller): whatever the bytes, it refuses or gives a picture of that size.
#include <cstdio>
#include <new>

#include "fuzz/FuzzSupport.h"
#include "picture/PictureFile.h"
#include "picture/PictureFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InitFuzzEnvironment();
    const wxString& path = WriteScratchFile(data, size, ".bmp");
    const PictureFormat* bmp = FindPictureFormat("bmp");
    const ResultOr<PictureHeader> header = ReadPictureHeader(path);
    if (!bmp || !header || header->m_format != bmp)
        return 0;
    const wxSize declaredSize = header->m_size;
    // As in the picture target: a legitimate large picture only slows the search down.
    if (static_cast<long long>(declaredSize.GetWidth()) * declaredSize.GetHeight() > 4LL * 1000 * 1000)
        return 0;
    for (const wxSize& declared :
         {declaredSize, wxSize(declaredSize.GetWidth(), declaredSize.GetHeight() + 1)})
    {
        std::FILE* file = std::fopen(path.utf8_str(), "rb");
        if (!file)
            __builtin_trap();
        DecodeRequest request;
        request.m_path = path;
        request.m_declaredSize = declared;
        ResultOr<PixelImage> decoded = Result::Fail("out of memory");
        try
        {
            decoded = bmp->Decode(file, request);
        }
        catch (const std::bad_alloc&)
        {
        }
        std::fclose(file);
        if (!decoded)
        {
            if (decoded.GetMessage().empty())
                __builtin_trap(); // a refusal always says why
            continue;
        }
        const PixelImage& picture = *decoded;
        if (!picture.IsOk() || picture.GetSize() != declared)
            __builtin_trap();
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
    return 0;
}
