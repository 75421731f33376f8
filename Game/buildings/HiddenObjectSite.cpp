#include "Game/buildings/HiddenObjectSite.h"

HiddenObjectSite::HiddenObjectSite(int type) : Building(type) {}
