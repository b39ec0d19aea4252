// The agent's icon at 16, 22, 24, 32 and 64 px, built into the program as GResources under
// /org/tandrel/lumora/agent/lumora-<size>.png, so the tray shows it wherever the program is copied.
#pragma once

namespace agent
{

/// Makes the pictures loadable (gdk_pixbuf_new_from_resource); calling it again does nothing.
void RegisterAgentIcons();

} // namespace agent
