/*
 * Checks how command-line options choose the level list and the balance file, and which names are
 * turned down. Each option value becomes a file name inside the Data folder; with no usable value
 * the built-in name stands. A refused name also falls back to that default and leaves one error in
 * the log.
 */
#include "Game/app/DataPaths.h"

#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/foundation/Printers.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

Array<String> Arguments(std::initializer_list<const char*> tokens)
{
    Array<String> arguments;
    for (const char* token : tokens)
        arguments.Add(token);
    return arguments;
}

TEST(DataPathsTest, OptionsNameTheDataFile)
{
    EXPECT_EQ(GetLevelListPath(Arguments({"game"})), String("Data/Levels.xml"));
    EXPECT_EQ(GetLevelListPath(Arguments({"game", "-levelspack", "Extra"})), String("Data/Extra.xml"));
    // The level pack option is matched by exact case, so this spelling is ignored.
    EXPECT_EQ(GetLevelListPath(Arguments({"game", "-LEVELSPACK", "Extra"})), String("Data/Levels.xml"));
    EXPECT_EQ(GetLevelListPath(Arguments({"game", "-levelspack"})), String("Data/Levels.xml"));
    // The first of two equal options wins.
    EXPECT_EQ(GetLevelListPath(Arguments({"game", "-levelspack", "A", "-levelspack", "B"})),
              String("Data/A.xml"));

    EXPECT_EQ(GetBalancePath(Arguments({"game"})), String("Data/BalanceSettings.xml"));
    // Unlike the level pack, this option is also found with a capital letter; the test below
    // passes it in lower case.
    EXPECT_EQ(GetBalancePath(Arguments({"game", "-Balance", "Hard"})), String("Data/Hard.xml"));
    EXPECT_EQ(GetBalancePath(Arguments({"game", "-level", "L1", "-balance"})),
              String("Data/BalanceSettings.xml"));
}

TEST(DataPathsTest, NamesThatLeaveTheDataFolderAreRefused)
{
    const char* refused[] = {"../secret", "sub/levels", "a\\b", "..", "/etc/passwd", "C:levels",
                             "c:\\x"};
    for (const char* name : refused) {
        LogCapture log;
        EXPECT_EQ(GetBalancePath(Arguments({"game", "-balance", name})), String("Data/BalanceSettings.xml"))
            << name;
        // An ASSERT, because the next line reads the first element.
        ASSERT_EQ(log.Taken().size(), 1u) << name;
        EXPECT_EQ(log.Taken()[0].rfind("error: -balance '", 0), 0u) << log.Taken()[0];
    }
    // Dots are harmless unless the whole name is "..". A colon is refused as the second character,
    // as in "C:levels", but passes further on, as in "Level:2".
    const char* accepted[] = {"Hard", "...", "a..b", ".hidden", "Level:2"};
    for (const char* name : accepted)
        EXPECT_TRUE(IsSafeDataName(name, "name")) << name;
}

}  // namespace
