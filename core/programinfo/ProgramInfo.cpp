/*
 * Turns a lone help or version argument into printed text and an exit status. AnswerInfoRequest
 * gets the text from InfoAnswer, which has FindInfoRequest classify the arguments; an empty
 * optional passes up through both and tells the caller to carry on.
 */
#include "programinfo/ProgramInfo.h"

namespace program_info
{
namespace
{

// Folds only text, and only A to Z whatever the locale, so lowerCase must already be in lower
// case: "--Help" matches "--help".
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
    // argc counts the program name, so 2 means one argument; "--help --version" makes 3 and gives
    // None.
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
    // The literals join at compile time, so LUMORA_VERSION must be a string literal.
    text += " " LUMORA_VERSION "\nCopyright (C) 2009-2026 Tandrel\n";
    return text;
}

std::optional<std::string> InfoAnswer(int argc, const char* const* argv, std::string_view program,
                                      std::string_view usage)
{
    switch (FindInfoRequest(argc, argv))
    {
    case InfoRequest::Help:
        return std::string(usage);
    case InfoRequest::Version:
        return VersionText(program);
    case InfoRequest::None:
        break;
    }
    return std::nullopt;
}

std::optional<int> AnswerInfoRequest(int argc, const char* const* argv, std::string_view program,
                                     std::string_view usage)
{
    const std::optional<std::string> text = InfoAnswer(argc, argv, program, usage);
    if (!text)
        return std::nullopt;
    // A text that never arrived (a closed or full output) is a failure, not an answer.
    return WriteToStandardOutput(*text) ? 0 : 1;
}

} // namespace program_info
