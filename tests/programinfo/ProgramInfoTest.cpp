/*
 * Checks how a command line is recognised as a request for help or the version, and which text
 * answers it. The first test covers the recognition through a small helper that builds the
 * argument list; the second passes whole lists to the functions that give the answer.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "programinfo/ProgramInfo.h"

namespace
{

using program_info::InfoRequest;

InfoRequest Find(std::vector<const char*> arguments)
{
    // The program's name goes first, as in a real argument list, so the table holds only what
    // follows it. The vector is a copy, and the caller's row stays unchanged.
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
    // The whole word must match, in any case of letters, and it must be the only argument: even
    // "--version" given twice is no request.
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

TEST(ProgramInfo, AnswersWithTheUsageOrTheVersion)
{
    const char* help[] = {"LMRAgent", "--help"};
    EXPECT_EQ("Usage: LMRAgent\n", program_info::InfoAnswer(2, help, "LMRAgent", "Usage: LMRAgent\n"));

    const char* version[] = {"LMRAgent", "--version"};
    EXPECT_EQ("LMRAgent " LUMORA_PROJECT_VERSION "\nCopyright (C) 2009-2026 Tandrel\n",
              program_info::InfoAnswer(2, version, "LMRAgent", "Usage: LMRAgent\n"));

    const char* other[] = {"LMRAgent", "--next"};
    // No value at all, as opposed to an empty text, tells the caller that this was no info
    // request.
    EXPECT_FALSE(program_info::InfoAnswer(2, other, "LMRAgent", "Usage\n").has_value());
    EXPECT_FALSE(program_info::AnswerInfoRequest(2, other, "LMRAgent", "Usage\n").has_value());
}

} // namespace
