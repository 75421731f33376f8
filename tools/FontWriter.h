#pragma once

#include <string>
#include <vector>

#include "tools/Raster.h"

class OutputTree;
class TaskPool;

// One bitmap font of the data set, rasterised from a DejaVu face.
struct FontPlan
{
    std::string name;     // resource name, e.g. "Fonts/Goal"
    std::string face;     // DejaVu file name
    int pixelSize = 0;
    int outline = 0;      // outline width in pixels; 0: a single layer
    bool namedLikeFont = false; // no "layers" element: the image carries the font's name
    Rgba fillTop, fillBottom, outlineColour;
    int spacing = 0, vspacing = 0;
};

const std::vector<FontPlan>& FontPlans();

// The layer images a font's file names, as resource names, in file order.
std::vector<std::string> FontLayerImageNames(const FontPlan& plan);

// The characters every font holds: Latin-1, Cyrillic and common punctuation.
const std::vector<char32_t>& FontCharacterSet();

void WriteFonts(OutputTree& out, TaskPool& pool);
