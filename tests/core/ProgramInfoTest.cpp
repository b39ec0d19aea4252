/*
 * Checks how a command line is recognised as a plain request for help or version, and how that
 * request is answered. Find builds an argument list for FindInfoRequest, which sorts it into Help,
 * Version or None. AnswerInfoRequest starts from the same kind of list, writes the text to the
 * stream it is given and returns an exit status, or an empty optional when the program should
 * carry on.
 */
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "core/ProgramInfo.h"

namespace
{

using program_info::InfoRequest;

InfoRequest Find(std::vector<const char*> arguments)
{
    // The program's name fills argv[0], so a case with no arguments still passes a count of 1.
    // There is no closing null pointer as in a real argv, so the count is the sole bound.
    arguments.insert(arguments.begin(), "LMRChanger");
    return program_info::FindInfoRequest(static_cast<int>(arguments.size()), arguments.data());
}

TEST(ProgramInfo, OnlyALoneHelpOrVersionIsAnInfoRequest)
{
    struct Case
    {
        std::vector<const char*> arguments;
        InfoRequest expected;
    };
    const Case cases[] = {
        {{"--help"}, InfoRequest::Help},
        {{"--HELP"}, InfoRequest::Help},
        {{"--Version"}, InfoRequest::Version},
        {{"--version"}, InfoRequest::Version},
        {{}, InfoRequest::None},
        {{"--next"}, InfoRequest::None},
        {{"-h"}, InfoRequest::None},
        {{"help"}, InfoRequest::None},
        {{"--help="}, InfoRequest::None},
        {{"--versio"}, InfoRequest::None},
        {{"--help", "--next"}, InfoRequest::None},
        {{"--version", "--version"}, InfoRequest::None},
        {{"--next", "--help"}, InfoRequest::None},
    };
    for (const Case& c : cases)
    {
        std::string joined;
        for (const char* a : c.arguments)
            joined += std::string(a) + " ";
        EXPECT_EQ(c.expected, Find(c.arguments)) << "arguments: " << joined;
    }
}

TEST(ProgramInfo, AnswersWithUsageOrVersionAndStatusZero)
{
    const char* help[] = {"LMRAgent", "--help"};
    std::ostringstream out;
    EXPECT_EQ(0, program_info::AnswerInfoRequest(2, help, "LMRAgent", "Usage: LMRAgent\n", out));
    EXPECT_EQ("Usage: LMRAgent\n", out.str());

    const char* version[] = {"LMRAgent", "--version"};
    std::ostringstream versionOut;
    EXPECT_EQ(0, program_info::AnswerInfoRequest(2, version, "LMRAgent", "Usage: LMRAgent\n", versionOut));
    // The macro is joined to its neighbours as adjacent literals, so it has to expand to a string
    // literal.
    EXPECT_EQ("LMRAgent " LUMORA_PROJECT_VERSION "\nCopyright (C) 2009-2026 Tandrel\n", versionOut.str());

    const char* other[] = {"LMRAgent", "--next"};
    std::ostringstream untouched;
    // An empty optional differs from status 0: 0 means answered, empty means the arguments were no
    // request.
    EXPECT_FALSE(program_info::AnswerInfoRequest(2, other, "LMRAgent", "Usage\n", untouched).has_value());
    EXPECT_TRUE(untouched.str().empty());
}

TEST(ProgramInfo, AnAnswerThatCannotBeWrittenIsAFailure)
{
    std::ostringstream broken;
    // With badbit set, each write to the stream fails, so the usage text is lost and the status
    // must be 1.
    broken.setstate(std::ios::badbit);
    const char* help[] = {"LMRChanger", "--help"};
    EXPECT_EQ(1, program_info::AnswerInfoRequest(2, help, "LMRChanger", "Usage\n", broken));
}

} // namespace
