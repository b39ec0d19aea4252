// Photo-like test pictures made quickly: smooth colour fields with fine detail and a little grain,
// so that every region has the mix of low and high frequencies a photograph has.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <wx/image.h>
#include <wx/init.h>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: make_picture WIDTH HEIGHT OUT.(jpg|png|bmp)\n");
        return 2;
    }
    wxInitializer framework;
    wxInitAllImageHandlers();
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
    wxImage picture(w, h, false);
    unsigned char* p = picture.GetData();
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
    {
        const double v = static_cast<double>(y) / h;
        for (int x = 0; x < w; ++x)
        {
            const double u = static_cast<double>(x) / w;
            seed = seed * 1664525u + 1013904223u;
            const double grain = ((seed >> 24) & 0x1F) - 16.0;
            const double detail = 20.0 * std::sin(u * 900.0 + 7.0 * std::sin(v * 40.0)) * std::sin(v * 700.0);
            const double r = 128 + 90 * std::sin(6.0 * u + 2.0 * v) + detail + grain;
            const double g = 128 + 80 * std::sin(4.0 * v - 3.0 * u + 1.0) + detail * 0.7 + grain;
            const double b = 128 + 70 * std::cos(5.0 * (u + v)) - detail * 0.5 + grain;
            *p++ = static_cast<unsigned char>(std::fmin(255.0, std::fmax(0.0, r)));
            *p++ = static_cast<unsigned char>(std::fmin(255.0, std::fmax(0.0, g)));
            *p++ = static_cast<unsigned char>(std::fmin(255.0, std::fmax(0.0, b)));
        }
    }
    picture.SetOption(wxIMAGE_OPTION_QUALITY, 90);
    return picture.SaveFile(argv[3]) ? 0 : 1;
}
