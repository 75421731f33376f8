/*
 * Checks that log calls reach the installed sink formatted, that nothing arrives once the sink is
 * removed, and that two threads can log at once.
 */
#include "Engine/foundation/Log.h"
#include "tests/Engine/foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(LogTest, WithoutSinkNothingHappens)
{
    SetLogSink(nullptr);
    Log("warning: nobody listens %i\n", 1);
}

TEST(LogTest, FormatsForTheSink)
{
    LogCapture capture;
    Log("Initialized in %i ms.\n", 250);
    Log("error: '%s': Image file not found.\n", "Images/x");
    std::vector<std::string> expected = {"Initialized in 250 ms.\n", "error: 'Images/x': Image file not found.\n"};
    EXPECT_EQ(LogCapture::Taken(), expected);
}

TEST(LogTest, RemovedSinkGetsNothing)
{
    {
        LogCapture capture;
        Log("one\n");
    }
    // The list outlives the capture object and still holds "one\n"; a sink left installed would
    // make the count 2.
    Log("two\n");
    EXPECT_EQ(LogCapture::Taken().size(), 1u);
}

TEST(LogTest, AnyThreadMayLog)
{
    LogCapture capture;
    std::thread loader([] {
        for (int i = 0; i < 100; ++i)
            Log("  loading %i\n", i);
    });
    for (int i = 0; i < 100; ++i)
        Log("  frame %i\n", i);
    // Joining first puts all 100 loader texts in the list.
    loader.join();
    EXPECT_EQ(LogCapture::Taken().size(), 200u);
}

}  // namespace
