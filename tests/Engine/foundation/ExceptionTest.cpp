/*
 * Checks that exceptions gather a trace while they pass up through nested functions, and that
 * copying, rethrowing and logging keep the right text. ZV_CATCH_TRACE takes the place of a catch
 * clause after a try block, adds one line to the exception and lets it travel on.
 */
#include "Engine/foundation/Exception.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/foundation/Printers.h"

#include <gtest/gtest.h>

namespace {

void Inner()
{
    try {
        throw Exception("disk full");
    }
    ZV_CATCH_TRACE("Store::Write")
}

void Outer()
{
    try {
        Inner();
    }
    ZV_CATCH_TRACE("Game::Save")
}

TEST(ExceptionTest, TraceGrowsInnermostFirst)
{
    try {
        Outer();
        FAIL() << "no exception";
    } catch (Exception& e) {
        EXPECT_EQ(e.GetMessage(), "disk full");
        EXPECT_EQ(e.GetTrace(), "    at Store::Write\n    at Game::Save\n");
    }
}

TEST(ExceptionTest, RethrowKeepsTheDerivedObject)
{
    // The outer handler accepts only the derived type, so a rethrow that copied the object as a
    // plain Exception would miss it.
    try {
        try {
            throw ArgumentException("no such level");
        }
        ZV_CATCH_TRACE("LoadLevel")
    } catch (ArgumentException& e) {
        EXPECT_EQ(e.GetMessage(), "no such level");
        EXPECT_EQ(e.GetTrace(), "    at LoadLevel\n");
    }
}

TEST(ExceptionTest, CopiesShareTextButNotLaterTraceLines)
{
    Exception original("broken");
    original.AddTrace("A::First");
    Exception copy(original);
    // Compares addresses, not characters: the copy uses the same text storage. The trace line
    // added next must therefore go to separate storage, or it would show up in the copy.
    EXPECT_EQ(copy.GetMessage().CStr(), original.GetMessage().CStr());
    EXPECT_EQ(copy.GetTrace().CStr(), original.GetTrace().CStr());
    original.AddTrace("B::Second");
    EXPECT_EQ(copy.GetTrace(), "    at A::First\n");
    EXPECT_EQ(original.GetTrace(), "    at A::First\n    at B::Second\n");
}

TEST(ExceptionTest, LogWritesTheMessage)
{
    LogCapture capture;
    Exception("bad data").Log();
    Exception("").Log();
    // A null message is logged like an empty one.
    Exception(nullptr).Log();
    std::vector<std::string> expected = {"error: bad data\n", "error: \n", "error: \n"};
    EXPECT_EQ(LogCapture::Taken(), expected);
}

TEST(ExceptionTest, AssertionCarriesFileAndLine)
{
    try {
        throw AssertionFailedException("count > 0", "Level.cpp", 42);
    } catch (AssertionFailedException& e) {
        EXPECT_EQ(e.GetMessage(), "count > 0");
        EXPECT_STREQ(e.GetFile(), "Level.cpp");
        EXPECT_EQ(e.GetLine(), 42);
        EXPECT_TRUE(e.GetTrace().IsEmpty());
    }
}

}  // namespace
