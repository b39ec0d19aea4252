#include "toolkit/Toolkit.h"

#include <cstdlib>

namespace platform
{

bool InitialiseToolkitWithoutGl(const std::function<bool()>& initialise)
{
    // GDK reads the switch while it opens the display; a choice the user made stands.
    const bool chosen = std::getenv("GDK_GL") != nullptr;
    if (!chosen)
        setenv("GDK_GL", "disable", 1);
    const bool ok = initialise();
    if (!chosen)
        unsetenv("GDK_GL");
    return ok;
}

} // namespace platform
