/*
 * Construction forwards the type to Building, and SetShownByScript ignores its argument and
 * changes nothing.
 */
#include "Game/buildings/HiddenObjectSite.h"

HiddenObjectSite::HiddenObjectSite(int type) : Building(type) {}

void HiddenObjectSite::SetShownByScript(bool /*leaving*/) {}
