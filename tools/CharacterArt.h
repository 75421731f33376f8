#pragma once

#include <string>
#include <vector>

#include "tools/DesignedArt.h"

// The dialog panel's pictures: the speech cloud around its 330 x 115 text box, the portrait
// frames, the waiting dot, and the characters' portraits with the mood, closed-eyes and talk
// pictures drawn over them, each the portrait's size and transparent but for the face's part.
const std::vector<DesignedArt>& CharacterArt();

// The portrait files the panel opens by path ("Images/Characters/<Name>/<Picture>"), which
// no catalogue fetch names.
std::vector<std::string> CharacterImageNames();
