#include "changer/linux/ConsoleEncoding.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <wx/strconv.h>
#include <wx/string.h>

void UseSystemEncodings()
{
    std::setlocale(LC_ALL, "");
    // GLib's rule: the first name in G_FILENAME_ENCODING, "@locale" for the locale's character set.
    wxString charset = "UTF-8";
    const char* names = std::getenv("G_FILENAME_ENCODING");
    if (names && *names)
    {
        charset = wxString::FromUTF8(names).BeforeFirst(',');
        if (charset == "@locale")
            charset = wxString::FromUTF8(nl_langinfo(CODESET));
    }
    static wxConvBrokenFileNames fileNames(charset);
    wxConvFileName = &fileNames;
}
