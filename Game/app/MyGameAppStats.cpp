#include "Game/app/MyGameApp.h"

void MyGameApp::WriteStatsSession() {}

void MyGameApp::WriteLevelStats(const char* /*exitReason*/) {}

void MyGameApp::WriteStatsReport() {}
