#include "agent/linux/AgentIcons.h"

#include <gio/gio.h>

// Generated C without C linkage declarations of its own.
extern "C"
{
#include "agent/linux/AgentIconsResource.h"
}

namespace agent
{

void RegisterAgentIcons()
{
    static const bool registered = []
    {
        lumora_agent_icons_register_resource();
        return true;
    }();
    static_cast<void>(registered);
}

} // namespace agent
