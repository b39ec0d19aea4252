// Photo-like test pictures made quickly: smooth colour fields with fine detail and grain, so that
// every region has the mix of low and high frequencies a photograph has. GRAIN is the grain's
// amplitude: 16 is a clean picture; 48, drawn for each channel on its own, is a photograph at high
// sensitivity, the hardest case for a JPEG decoder. JPEG files are written at quality 90 without
// chroma subsampling, as cameras and editors save their best pictures; other formats go through
// the framework's writers.
//   make_picture WIDTH HEIGHT OUT.(jpg|png|bmp) [GRAIN]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <vector>
#include <wx/image.h>
#include <wx/init.h>

namespace
{

bool WriteJpeg444(const char* path, const unsigned char* rgb, int w, int h)
{
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    for (int c = 0; c < 3; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<unsigned char*>(rgb) + static_cast<size_t>(info.next_scanline) * w * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
    {
        std::fprintf(stderr, "usage: make_picture WIDTH HEIGHT OUT.(jpg|png|bmp) [GRAIN]\n");
        return 2;
    }
    wxInitializer framework;
    wxInitAllImageHandlers();
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
    const int grainSize = argc == 5 ? std::atoi(argv[4]) : 16;
    const bool perChannel = grainSize > 16;
    wxImage picture(w, h, false);
    unsigned char* p = picture.GetData();
    uint32_t seed = 12345;
    const auto noise = [&seed, grainSize]
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>((seed >> 8) % static_cast<uint32_t>(2 * grainSize + 1)) - grainSize;
    };
    for (int y = 0; y < h; ++y)
    {
        const double v = static_cast<double>(y) / h;
        for (int x = 0; x < w; ++x)
        {
            const double u = static_cast<double>(x) / w;
            const double grain = noise();
            const double detail = 20.0 * std::sin(u * 900.0 + 7.0 * std::sin(v * 40.0)) * std::sin(v * 700.0);
            const double r = 128 + 90 * std::sin(6.0 * u + 2.0 * v) + detail + grain;
            const double g =
                128 + 80 * std::sin(4.0 * v - 3.0 * u + 1.0) + detail * 0.7 + (perChannel ? noise() : grain);
            const double b =
                128 + 70 * std::cos(5.0 * (u + v)) - detail * 0.5 + (perChannel ? noise() : grain);
            *p++ = static_cast<unsigned char>(std::fmin(255.0, std::fmax(0.0, r)));
            *p++ = static_cast<unsigned char>(std::fmin(255.0, std::fmax(0.0, g)));
            *p++ = static_cast<unsigned char>(std::fmin(255.0, std::fmax(0.0, b)));
        }
    }
    const char* extension = std::strrchr(argv[3], '.');
    if (extension && (std::strcmp(extension, ".jpg") == 0 || std::strcmp(extension, ".jpeg") == 0))
        return WriteJpeg444(argv[3], picture.GetData(), w, h) ? 0 : 1;
    return picture.SaveFile(argv[3]) ? 0 : 1;
}
