// The straightforward wallpaper pipeline the changer is measured against: full decode, Scale with
// high quality, the canvas resized with Size(..., -1, -1, -1), and the framework's BMP writer.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <wx/image.h>
#include <wx/init.h>

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: plain_pipeline PICTURE WIDTH HEIGHT OUT.bmp\n");
        return 2;
    }
    wxInitializer framework;
    wxInitAllImageHandlers();
    wxImage picture;
    if (!picture.LoadFile(argv[1]))
        return 1;
    const int a = std::atoi(argv[2]), b = std::atoi(argv[3]);
    const double w = picture.GetWidth(), h = picture.GetHeight();
    int sw, sh, x = 0, y = 0;
    if (w / h >= static_cast<double>(a) / b)
    {
        sh = b;
        sw = static_cast<int>(std::lround(w * b / h));
        x = (a - sw) / 2;
    }
    else
    {
        sw = a;
        sh = static_cast<int>(std::lround(h * a / w));
        y = (b - sh) / 2;
    }
    picture.Rescale(sw, sh, wxIMAGE_QUALITY_HIGH);
    picture.Resize(wxSize(a, b), wxPoint(x, y), -1, -1, -1);
    return picture.SaveFile(argv[4], wxBITMAP_TYPE_BMP) ? 0 : 1;
}
