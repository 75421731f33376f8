// The application's cursors: each kind from its file, and a file that is missing or damaged
// named in the log with what stands in for it.

#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Game/support/GameTestApp.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(MyGameAppCursorsTest, ACursorFileThatDoesNotLoadIsNamedAndTheArrowStandsIn)
{
    gametest::GameTestApp app;
    const fs::path cursors = fs::path(ZV_SAMPLE_DATA_DIR) / "Images/Interface/Cursors";
    // The scratch folder holds one damaged cursor and two good ones; the remaining kinds have no
    // file.
    ScratchFolder scratch;
    scratch.Write("Data/Images/Interface/Cursors/Drag.cur", "no cursor at all");
    for (const char* name : {"Standard.cur", "Over.cur"})
        fs::copy_file(cursors / name, scratch / (std::string("Data/Images/Interface/Cursors/") + name));
    // The cursor paths start at the working directory, so the process moves into the scratch
    // folder for the calls. It moves back before the folder object goes out of scope.
    const fs::path game = fs::current_path();
    fs::current_path(scratch.Root());
    LogCapture log;
    app.SetCursor(2);
    const HCURSOR drag = app.GetSystemCursor();
    app.SetCursor(3);
    const HCURSOR over = app.GetSystemCursor();
    fs::current_path(game);
    const std::string prefix = "error: './Data/Images/Interface/Cursors/";
    // All the bad files are named although just two kinds were chosen, so choosing one loads the
    // whole set. Each appears once, so the second choice does not load or report them again.
    EXPECT_EQ(LogCapture::Taken(),
              (std::vector<std::string>{
                  prefix + "Drag.cur': the cursor file is damaged; the system's arrow stands in.\n",
                  prefix + "Disable.cur': the cursor file is missing; the system's arrow stands in.\n",
                  prefix + "Talk.cur': the cursor file is missing; the system's arrow stands in.\n",
                  prefix + "Wait.cur': the cursor file is missing; the system's arrow stands in.\n"}));
    EXPECT_NE(over, nullptr);
    // The drag cursor's file is damaged, so its handle is the system arrow. An equal handle would
    // mean that the over cursor had fallen back too.
    EXPECT_NE(over, drag) << "the over cursor is its file's";
}

} // namespace
