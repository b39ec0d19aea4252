// The answers to --help and --version, which each program gives before its toolkit starts: they
// need no display, read no settings and change nothing. Plain strings, no streams: the tray agent
// links this too and stays small.
#pragma once

#include <optional>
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

/// The text that answers the arguments (usage or VersionText), or nothing when they ask for neither.
std::optional<std::string> InfoAnswer(int argc, const char* const* argv, std::string_view program,
                                      std::string_view usage);

/// Writes text (UTF-8) to the program's standard output. A Windows program without a console of its
/// own writes to the output it was handed, or else to the console of the program that started it;
/// a console gets the characters, a file or pipe the bytes.
/// False when the text could not be written, or there is nowhere to write it.
bool WriteToStandardOutput(std::string_view text);

/// Opens the null device on whichever of the standard input, output and error descriptors (0, 1, 2)
/// the program was started without (`LMRChanger --next 2>&-`). Otherwise the next file or connection
/// the program opens takes the free number, and a message meant for standard error goes into it:
/// into the X server's socket, say, which then waits for the rest of a request that never comes.
void OpenMissingStandardDescriptors();

/// When the arguments ask for help or the version, writes the answer to the standard output and
/// returns the exit status: 0, or 1 when the text could not be written. Otherwise returns nothing
/// and the program goes on as usual.
std::optional<int> AnswerInfoRequest(int argc, const char* const* argv, std::string_view program,
                                     std::string_view usage);

} // namespace program_info
