#pragma once

#include <cstdint>
#include <vector>

#include "tools/Raster.h"

class OutputTree;

struct CursorImage
{
    Raster picture;
    int hotX = 0, hotY = 0;
};

// A ".cur" file: the icon directory of type 2 with each image's hot spot, and
// each image as a 32-bit device-independent bitmap with its AND mask.
std::vector<uint8_t> EncodeCursor(const std::vector<CursorImage>& images);

// The six cursors of "Images/Interface/Cursors/".
void WriteCursors(OutputTree& out);
