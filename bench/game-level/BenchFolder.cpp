/*
 * Gives a benchmark a scratch directory and makes it the process's working directory, so the
 * relative paths of the loaders and of the level code resolve there.
 */
#include "bench/game-level/BenchFolder.h"

#include "Game/app/Balance.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "tools/BalanceFile.h"
#include "tools/DefinitionFiles.h"

#include <fstream>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

BenchFolder::BenchFolder(const std::string& name)
{
    folder = fs::temp_directory_path() / ("bench-level-" + name + "-" + std::to_string(::getpid()));
    fs::create_directories(folder / "Data" / "Levels");
    previous = fs::current_path();
    fs::current_path(folder);
    Write("Data/BalanceSettings.xml", BalanceXml());
    Write("Data/Props.xml", PropsXml());
    Balance::Load("Data/BalanceSettings.xml");
    LoadDecorDefinitions("Data/Props.xml");
}

BenchFolder::~BenchFolder()
{
    // Undone in reverse: the definitions go first, then the process steps out of the folder before
    // deleting it. The error code keeps a failed removal from throwing out of the destructor.
    ClearDecorDefinitions();
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

void BenchFolder::Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}
