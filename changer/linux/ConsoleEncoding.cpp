/*
 * Sets the C locale first, then the framework's file name conversion.
 */
#include "changer/linux/ConsoleEncoding.h"

#include <clocale>

#include "storage/Paths.h"

void UseSystemEncodings()
{
    std::setlocale(LC_ALL, "");
    platform::UseFileNameConversion();
}
