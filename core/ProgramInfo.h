// The answers to --help and --version, which each program gives before its toolkit starts: they
// need no display, read no settings and change nothing.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace program_info
{

enum class InfoRequest
{
    None,
    Help,
    Version,
};

/// Help or Version when the only argument is "--help" or "--version"; letter case is ignored, as
/// the changer ignores it for its own arguments. Anything else, alone or with others, is None.
InfoRequest FindInfoRequest(int argc, const char* const* argv);

/// "<program> <version>", then the copyright line.
std::string VersionText(std::string_view program);

/// When the arguments ask for help or the version, writes usage or VersionText to out and returns
/// the exit status: 0, or 1 when the text could not be written. Otherwise returns nothing and the
/// program goes on as usual.
std::optional<int> AnswerInfoRequest(int argc, const char* const* argv, std::string_view program,
                                     std::string_view usage, std::ostream& out);

/// Writes text to the program's standard output. A Windows program without a console of its own
/// writes to the output it was handed, or else to the console of the program that started it.
/// False when the text could not be written, or there is nowhere to write it.
bool WriteToStandardOutput(std::string_view text);

/// AnswerInfoRequest onto the standard output, through WriteToStandardOutput.
std::optional<int> AnswerInfoRequest(int argc, const char* const* argv, std::string_view program,
                                     std::string_view usage);

} // namespace program_info
