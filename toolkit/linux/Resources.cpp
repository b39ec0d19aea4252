#include "toolkit/Resources.h"

namespace platform
{

wxIcon LoadIconResource(const char*, int)
{
    // An ELF executable carries no icon resources.
    return wxIcon();
}

} // namespace platform
