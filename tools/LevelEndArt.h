#pragma once

#include <string>
#include <vector>

#include "tools/DesignedArt.h"

class OutputTree;

// The pictures of a level's end and of its pause, sized to the screens'
// layouts: the level-end dialog with its score stripe, line icons, expert
// label and ribbons and its small caption; the pause menu's panel, caption
// and its two button strips of four 192 x 64 frames, each plate covering the
// hit area (8, 21, 177, 40); the credits' panel and caption; the item stars
// (four 32 x 32 frames, added to the screen); and the big caption's letters.
const std::vector<DesignedArt>& LevelEndArt();

// The letter pictures of both languages' Letters.xml, as resource names
// ("Local/<language>/Images/Interface/LevelEnd/Letters/L<code>").
std::vector<std::string> CaptionLetterImageNames();

// "Letters.xml" of a language: a Letter for every character of its
// "LevelEnd.BigCaption" (the blank included) and a second entry for "!".
std::string CaptionLettersXml(const std::string& language);

// Both languages' Letters.xml below "Local/<language>/Images/Interface/LevelEnd/Letters/".
void WriteCaptionLetterFiles(OutputTree& out);
