#include <cstdio>

#include "core/ProgramInfo.h"

namespace program_info
{

bool WriteToStandardOutput(std::string_view text)
{
    // Flushed here, so that a full disk or a closed pipe shows in the result and not only at exit.
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return std::fflush(stdout) == 0 && written;
}

} // namespace program_info
