#include "changer/linux/ConsoleEncoding.h"

#include <clocale>

#include "core/platform/Paths.h"

void UseSystemEncodings()
{
    std::setlocale(LC_ALL, "");
    platform::UseFileNameConversion();
}
