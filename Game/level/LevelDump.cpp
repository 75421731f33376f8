#include "Game/level/LevelScreen.h"

LevelScreen* LevelScreen::CreateFromSave(const String& /*path*/, MyGameApp& /*app*/) { return nullptr; }

void LevelScreen::SaveLevelToDump() { dump.Clear(); }

bool LevelScreen::LoadLevelFromDump() { return false; }

void LevelScreen::SaveStateHeader(GameStateDump& /*out*/) {}

void LevelScreen::LoadStateHeader(GameStateDump& /*in*/) {}
