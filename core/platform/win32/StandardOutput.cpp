#include <windows.h>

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

} // namespace program_info
