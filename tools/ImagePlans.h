#pragma once

#include <string>

#include "tools/ImageEncoders.h"

// How a placeholder picture looks.
enum class ArtStyle
{
    Screen,      // full-screen picture: sky-to-ground gradient, big title
    Panel,       // dialog or panel: rounded frame, transparent corners
    Button,      // pill with a state shade taken from the name's suffix
    Icon,        // disc with a rim
    Caption,     // text on transparent ground
    Bar,         // horizontal bar
    VerticalBar, // vertical bar
    Particle,    // soft white blob (tinted by the game)
    Glow,        // large soft light
    Diamond,     // outline of map cells (isometric)
    Strip,       // several equal cells side by side, numbered
    Building,    // a hut on its footprint
    Tree,        // trunk and crown on one cell
    MapPart,     // one third of the world map
    Mask,        // grey shapes (used as an alpha channel)
    ProgressBar, // the loading panel: full bar above, empty bar below
    Cloud,       // soft white cloud
    Arrow,       // a pointing arrow
    GlowStrip,   // several soft lights side by side (a blinking sprite)
    Footprints,  // three frames (plain, snow, tropic), each a right and a left print
    Designed,    // drawn for its place on screen (see DesignedArt.h)
};

struct ImagePlan
{
    int width = 64, height = 64;
    ArtStyle style = ArtStyle::Icon;
    ImageFormat format = ImageFormat::PngRgba;
    int cells = 1; // Strip, GlowStrip: number of cells
    int rows = 1;  // Strip: rows of cells, numbered row by row
};

// The number a name ends with ("Cloud_03" -> 3); 1 when it ends in none.
int TrailingNumber(const std::string& name);

// The name without a ".png" or ".jpg" it was fetched with: the same picture.
std::string WithoutImageExtension(const std::string& name);

// Size, look and file format of the picture of a resource name.
ImagePlan ImagePlanFor(const std::string& name);
