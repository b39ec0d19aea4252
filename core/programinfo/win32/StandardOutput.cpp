#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

#include "programinfo/ProgramInfo.h"

namespace program_info
{

bool WriteToStandardOutput(std::string_view text)
{
    // A GUI program gets an output handle only when its starter redirects it; started from a
    // console, it borrows that console so that the text appears where it was asked for.
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE)
    {
        if (!AttachConsole(ATTACH_PARENT_PROCESS))
            return false;
        output = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
        if (output == INVALID_HANDLE_VALUE)
            return false;
    }
    // A console shows the text in its own code page, which is rarely UTF-8: it gets the characters.
    // A file or a pipe gets the UTF-8 bytes.
    DWORD mode = 0;
    if (GetConsoleMode(output, &mode))
    {
        const int length =
            MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        if (length <= 0 && !text.empty())
            return false;
        std::wstring wide(static_cast<size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
        DWORD written = 0;
        const BOOL ok =
            WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return ok && written == wide.size();
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return ok && written == text.size();
}

void OpenMissingStandardDescriptors()
{
    // A program without a console starts with its standard streams unattached unless its starter
    // handed it some: those get the null device, so that nothing else the program opens takes their
    // numbers and no write to them goes astray. The process's own standard handles stay as they are
    // (a program without a console does not hand its streams to them), so that WriteToStandardOutput
    // still finds the console of the program that started it.
    const struct
    {
        FILE* stream;
        const char* mode;
    } streams[] = {{stdin, "r"}, {stdout, "w"}, {stderr, "w"}};
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
    {
        FILE* stream = streams[descriptor].stream;
        // Only a number the stream holds is asked for its handle: the runtime takes any other for a
        // programming error.
        const int number = _fileno(stream);
        const intptr_t handle = number >= 0 ? _get_osfhandle(number) : -1;
        if (handle != -1 && handle != -2)
            continue;
        if (std::freopen("NUL", streams[descriptor].mode, stream) && _fileno(stream) != descriptor)
            _dup2(_fileno(stream), descriptor);
    }
}

} // namespace program_info
