#pragma once

#include <string>
#include <vector>

// What the generator draws for each of the 68 building types: the footprint
// (also written to the balance table), the number of upgrade levels, and
// which of the optional image folders of the type it fills.
struct BuildingTypeArt
{
    const char* name;
    int footprintW, footprintH;
    int levels;             // base images 01.., one per upgrade level
    int animationFrames;    // "Animation/01".. (growth stages, moving parts)
    int constructionFrames; // "Construction/01"..
    bool seasons;           // "Winter/" and "Fall/" variants of the base images
    bool burnOut;           // "BurnOut"
    bool toBuild;           // "tobuild", "tobuildgray"
    bool pitSign;           // "PitSign", "PitSignGray"
    bool mask;              // "01_Mask"
    bool tall;              // trees: taller than wide
};

const std::vector<BuildingTypeArt>& BuildingTypes();

// Every image of a type, in the order the catalogue fetches them.
std::vector<std::string> BuildingImageNames(int type);

// The building type and its art for an image name below
// "Images/Constructions/<type>/"; -1 when the name is not a building image.
int BuildingTypeOfImage(const std::string& name);

// Where a type's images put its footprint: the parallelogram of its cells in the level grid's
// basis (54, 15) and (-25, 31) pixels per cell, its top corner at (groundX, groundY), under a
// body of bodyHeight pixels. originX, originY is the footprint's centre, the balance's origin.
struct BuildingGeometry
{
    int width, height;
    int groundX, groundY;
    int originX, originY;
};

constexpr int GridAx = 54, GridAy = 15, GridBx = -25, GridBy = 31;

BuildingGeometry BuildingImageGeometry(const BuildingTypeArt& t);
