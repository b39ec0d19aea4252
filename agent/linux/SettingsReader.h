// The agent's read of its two values from the settings file that the configuration program
// writes, without any GUI toolkit.
#pragma once

#include "agent/AgentLogic.h"

#include <optional>

namespace agent
{

/// Reads "ChangeAtInterval" and "Interval" from the settings file; nullopt when there is no file or
/// it cannot be read.
/// A value that is missing or not a 32-bit number is left out; a malformed file reports nothing.
std::optional<IntervalSettings> ReadSettingsFile();

} // namespace agent
