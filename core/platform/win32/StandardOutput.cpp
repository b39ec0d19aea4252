#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

#include "core/ProgramInfo.h"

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
