/*
 * Drives the message box helpers against a headless window backend that records calls as text,
 * then compares that record. SetUp selects the backend, resets the window layer and clears the
 * record, so a test sees only its own calls.
 */
#include "Engine/foundation/MessageBoxes.h"
#include "Platform/window/HeadlessWindow.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class MessageBoxesTest : public testing::Test {
protected:
    void SetUp() override
    {
        plat::UseHeadlessWindowBackend();
        plat::ResetWindowLayer();
        plat::headless::ClearCalls();
    }
    void TearDown() override { plat::ResetWindowLayer(); }
};

TEST_F(MessageBoxesTest, ErrorBoxShowsTheCursorFirst)
{
    ShowErrorBox("Message:\n  boom", "Unhandled exception");
    // ElementsAre fixes order and count: the cursor call comes before the box, and nothing else is
    // recorded.
    EXPECT_THAT(plat::headless::Calls(),
                testing::ElementsAre(testing::StartsWith("ShowCursor(TRUE)"),
                                     "MessageBoxA(\"Unhandled exception\", \"Message:\n  boom\", 0x2010)"));
}

TEST_F(MessageBoxesTest, WideBoxWithAndWithoutTheErrorIcon)
{
    EXPECT_EQ(ShowMessageBox(u"Caf\u00e9", u"Product", true), IDOK);
    EXPECT_EQ(ShowMessageBox(u"Saved.", u"Product", false), IDOK);
    EXPECT_THAT(plat::headless::Calls(),
                testing::ElementsAre(testing::StartsWith("ShowCursor(TRUE)"),
                                     "MessageBoxW(\"Product\", \"Caf\xC3\xA9\", 0x2010)",
                                     testing::StartsWith("ShowCursor(TRUE)"),
                                     "MessageBoxW(\"Product\", \"Saved.\", 0x2000)"));
}

}  // namespace
