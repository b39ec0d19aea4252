// The agent's read of its two values from the settings file that the configuration program
// writes, without any GUI toolkit.
#pragma once

#include "agent/AgentLogic.h"
#include "base/Result.h"

namespace agent
{

/// Reads "ChangeAtInterval" and "Interval" from the settings file. A value that is missing or not a
/// 32-bit number is left out, so an absent or malformed file gives neither; a file that cannot be
/// read fails with the message that names it.
ResultOr<IntervalSettings> ReadSettingsFile();

} // namespace agent
