/*
 * Checks how a command line becomes arguments. A table feeds raw lines to SplitCommandLine, where
 * quotes do not group and a run of separators yields no empty token. The fixture test then sets
 * the process arguments, builds an application and queries what it took over.
 */
#include "Engine/runtime/app/CommandLine.h"

#include "Platform/system/WinProcess.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* name;
    const char* line;
    std::vector<std::string> tokens;
};

// GoogleTest finds this by argument lookup and prints the name instead of the struct's raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, CutsTokensAtEveryByteOutside33To126)
{
    Array<String> tokens;
    SplitCommandLine(GetParam().line, tokens);
    std::vector<std::string> got;
    for (int i = 0; i < tokens.GetCount(); ++i)
        got.push_back(tokens[i].CStr());
    EXPECT_EQ(got, GetParam().tokens);
}

// Some literals are split in two because a hex escape takes every hex digit after it: "\xA9cd"
// would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitCommandLineTest,
    ::testing::Values(
        SplitCase{"DoubleBlanks", "game.exe  -level  L1", {"game.exe", "-level", "L1"}},
        SplitCase{"QuotedPathKeepsQuotes", "\"C:/Program Files/game.exe\" -x", {"\"C:/Program", "Files/game.exe\"", "-x"}},
        SplitCase{"ByteAbove127Splits", "ab\xC3\xA9" "cd", {"ab", "cd"}},
        SplitCase{"TabsControlsAndDelete", "\ta\x01" "b\x7F" "c\r\n", {"a", "b", "c"}},
        SplitCase{"TildeAndBangAreTokenBytes", "!~", {"!~"}},
        SplitCase{"OnlyBlanks", "   ", {}},
        SplitCase{"Empty", "", {}},
        SplitCase{"Null", nullptr, {}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

class ArgumentsTest : public shelltest::ShellTest {};

TEST_F(ArgumentsTest, ConstructorReadsTheProcessCommandLine)
{
    const char* argv[] = {"game.exe", "-level", "L1", "-level", "L2"};
    // Must come before the application is built, as its constructor reads the arguments.
    plat::SetProcessArguments(5, argv);
    shelltest::TestApp app;
    ASSERT_EQ(app.GetArguments().GetCount(), 5);
    EXPECT_STREQ(app.GetArguments()[0].CStr(), "game.exe");
    // The first of two matches wins. Matching is by case and whole token, as the next lines show.
    EXPECT_EQ(app.FindArgument("-level"), 1);
    EXPECT_EQ(app.FindArgumentString(String("L2")), 4);
    EXPECT_EQ(app.FindArgument("-LEVEL"), -1);
    EXPECT_EQ(app.FindArgument("-levelspack"), -1);
}

} // namespace
