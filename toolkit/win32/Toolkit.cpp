#include "toolkit/Toolkit.h"

namespace platform
{

bool InitialiseToolkitWithoutGl(const std::function<bool()>& initialise)
{
    // Windows makes no such probe.
    return initialise();
}

} // namespace platform
