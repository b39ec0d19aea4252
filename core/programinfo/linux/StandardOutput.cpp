#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "programinfo/ProgramInfo.h"

namespace program_info
{

bool WriteToStandardOutput(std::string_view text)
{
    // Flushed here, so that a full disk or a closed pipe shows in the result and not only at exit.
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return std::fflush(stdout) == 0 && written;
}

void OpenMissingStandardDescriptors()
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
    {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is this one, as the ones below it are open by now. Without a null
        // device (a bare container), a folder holds the number: it reads nothing and takes no writes.
        int opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened < 0)
            opened = open("/", O_RDONLY | O_DIRECTORY);
        if (opened >= 0 && opened != descriptor)
        {
            dup2(opened, descriptor);
            close(opened);
        }
    }
}

} // namespace program_info
