// Picture loading through the loader that the changer and the preview share: the header check,
// then the format's decoder, at full size and at a preview-sized reduction.
#include "fuzz/FuzzSupport.h"
#include "picture/PictureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InitFuzzEnvironment();
    const wxString& path = WriteScratchFile(data, size, ".jpg");
    // A header within the limit may still declare hundreds of megapixels, which a tiny file makes
    // the decoder fill for seconds: legitimate, but it starves the search for decoder faults. The
    // limit itself is covered by the hostile-picture tests.
    const ResultOr<PictureHeader> header = ReadPictureHeader(path);
    if (header &&
        static_cast<long long>(header->m_size.GetWidth()) * header->m_size.GetHeight() > 4LL * 1000 * 1000)
        return 0;
    for (const wxSize& needed : {wxSize(), wxSize(160, 120)})
    {
        PixelImage picture;
        const Result loaded = LoadPictureFile(path, needed, picture);
        if (loaded)
        {
            if (!picture.IsOk() || picture.GetWidth() <= 0 || picture.GetHeight() <= 0 ||
                static_cast<long long>(picture.GetWidth()) * picture.GetHeight() > kMaxPicturePixels)
                __builtin_trap();
        }
        else if (loaded.GetMessage().empty())
            __builtin_trap(); // a refusal always says why
    }
    return 0;
}
