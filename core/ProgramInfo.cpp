/*
 * Answers a lone help or version argument with text and turns the outcome into an exit status. The
 * stream overload of AnswerInfoRequest recognises the request, writes the text and checks the
 * stream; the other overload runs it on a string buffer and sends the result to standard output.
 * An empty optional means that nothing was asked and nothing written.
 */
#include "core/ProgramInfo.h"

#include <sstream>

namespace program_info
{
namespace
{

// Folds only ASCII A to Z in text, whatever the locale; lowerCase must already be lower case, or
// its capitals never match.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerCase)
{
    if (text.size() != lowerCase.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerCase[i])
            return false;
    }
    return true;
}

} // namespace

InfoRequest FindInfoRequest(int argc, const char* const* argv)
{
    // argc counts the program name too, so "--HELP" alone qualifies, while "--help" followed by a
    // file name does not.
    if (argc != 2 || argv == nullptr || argv[1] == nullptr)
        return InfoRequest::None;
    const std::string_view argument = argv[1];
    if (EqualsIgnoringCase(argument, "--help"))
        return InfoRequest::Help;
    if (EqualsIgnoringCase(argument, "--version"))
        return InfoRequest::Version;
    return InfoRequest::None;
}

std::string VersionText(std::string_view program)
{
    std::string text(program);
    text += " " LUMORA_VERSION "\nCopyright (C) 2009-2026 Tandrel\n";
    return text;
}

std::optional<int> AnswerInfoRequest(int argc, const char* const* argv, std::string_view program,
                                     std::string_view usage, std::ostream& out)
{
    switch (FindInfoRequest(argc, argv))
    {
    case InfoRequest::None:
        return std::nullopt;
    case InfoRequest::Help:
        out << usage;
        break;
    case InfoRequest::Version:
        out << VersionText(program);
        break;
    }
    // A text that never arrived (a closed or full output) is a failure, not an answer.
    out.flush();
    return out ? 0 : 1;
}

std::optional<int> AnswerInfoRequest(int argc, const char* const* argv, std::string_view program,
                                     std::string_view usage)
{
    std::ostringstream text;
    const std::optional<int> status = AnswerInfoRequest(argc, argv, program, usage, text);
    if (!status)
        return std::nullopt;
    // The buffered status knows nothing of the real output, so a failed write turns it into 1
    // here.
    return WriteToStandardOutput(text.str()) ? *status : 1;
}

} // namespace program_info
