/*
 * Decides from an image's name which size, drawing style and file format its picture gets.
 * ImagePlanFor first shortens the name, dropping a Local/ prefix with the folder after it and a
 * .png or .jpg ending. It then asks three sources in turn: designed art, building images and a
 * table of name patterns. The first source that knows the name wins, and so does the first
 * matching pattern inside the table, so order carries meaning at both levels. Entries without a
 * width leave the size to SizedByCells, which reads it from digits in the name.
 */
#include "tools/ImagePlans.h"

#include <vector>

#include "tools/BuildingArt.h"
#include "tools/DesignedArt.h"

namespace {

using F = ImageFormat;
using S = ArtStyle;

// One entry of the pattern table. The entries are initialised by position and may leave out the
// last two fields, so a new field belongs at the end and needs a default.
struct Rule
{
    const char* pattern; // '*' matches any run of characters
    // Pixels of the whole picture, not of one cell. A width of 0 asks for a size derived from the
    // name; the height is not tested for this.
    int w, h;
    ArtStyle style;
    ImageFormat format;
    // Cells side by side, then rows of them. The action icons' 960 x 180 with 16 cells and 3 rows
    // gives 60 x 60 each; the rain drops' 40 x 32 with 5 cells gives 8 x 32.
    int cells = 1;
    int rows = 1;
};

// Sizes the game's layout fixes come first (the loading panel, full-screen
// pictures, side fillers of the screen's height; the menu's pieces and the
// dialogs are designed pictures of their own); the rest are placeholders
// of a plausible size. Formats are spread over every decoder variant.
const std::vector<Rule>& Rules()
{
    static const std::vector<Rule> rules = {
        {"Images/Interface/LoadingScreen/ProgressBar", 512, 128, S::ProgressBar, F::PngRgba},
        {"Images/Interface/Splash/Splash1", 1024, 768, S::Screen, F::Jpeg},
        {"Images/Interface/Splash/Splash2", 1024, 768, S::Screen, F::JpegLong},
        {"Images/Interface/Widescreen/LeftFiller", 192, 768, S::Screen, F::TgaBgr24},
        {"Images/Interface/Widescreen/RightFiller", 192, 768, S::Screen, F::DdsRgb24},
        {"Levels/menu/Background_highlight", 1024, 768, S::Glow, F::PngRgba},
        {"Images/Interface/GlobalMap/WorldMapWaterMask*", 1024, 768, S::Mask, F::PngGray},
        {"Images/Interface/GlobalMap/WorldMapRegions*", 1024, 768, S::Mask, F::TgaColorMapped},
        {"Images/Interface/GlobalMap/WorldMapOverlay*", 1024, 768, S::MapPart, F::TgaBgr24},
        {"Images/Interface/GlobalMap/WorldMap*", 1024, 768, S::MapPart, F::Jpeg},
        {"Images/Interface/GlobalMap/FogWar_*", 512, 384, S::Cloud, F::DdsDxt5},
        {"Images/Interface/GlobalMap/ScrollArrow", 64, 96, S::Arrow, F::PngRgba},
        {"Images/Interface/GlobalMap/InventorySlot", 64, 64, S::Icon, F::PngRgba},
        {"Images/Interface/GlobalMap/Inventory*", 600, 120, S::Panel, F::PngRgba},
        {"Images/Interface/GlobalMap/Button*", 160, 56, S::Button, F::PngRgba},
        {"Images/Interface/GlobalMap/WayPoint", 24, 24, S::Icon, F::PngRgba},
        {"Images/Interface/GlobalMap/RankBar*", 200, 24, S::Bar, F::PngRgba},
        {"Images/Interface/GlobalMap/SeaWaveGlobalMap", 128, 32, S::Particle, F::PngGrayAlpha},
        {"Images/Interface/GlobalMap/HO_*", 96, 96, S::Icon, F::PngRgba},
        {"Images/Interface/GlobalMap/TrophiesPanel", 500, 120, S::Panel, F::PngRgba},
        {"Images/Interface/GlobalMap/*", 96, 96, S::Icon, F::PngRgba},
        {"Images/Interface/*Caption", 256, 64, S::Caption, F::PngRgba},
        {"Images/Interface/NewItemDialog/Wow", 200, 80, S::Caption, F::PngRgba},
        {"Images/Interface/NewItemDialog/Glow*", 256, 256, S::Glow, F::PngRgba},
        {"Images/Interface/NewItemDialog/Item*", 96, 96, S::Icon, F::PngRgba},
        {"Images/Interface/NewItemDialog/DialogInfo", 300, 120, S::Panel, F::PngRgba},
        {"Images/Interface/OptionDialog/SliderBar", 256, 24, S::Bar, F::PngRgba},
        {"Images/Interface/OptionDialog/SliderPin_*", 24, 32, S::Button, F::PngRgba},
        {"Images/Interface/OptionDialog/SliderButtons", 64, 32, S::Strip, F::PngRgba, 2},
        {"Images/Interface/TutorialArrow", 64, 96, S::Arrow, F::PngRgba16},
        {"Images/Interface/CheckBox_*", 32, 32, S::Button, F::PngRgba},
        {"Images/Interface/GameMenu/*Button", 240, 56, S::Button, F::PngRgba},
        {"Images/Interface/Bubbles/bubble1*", 32, 32, S::Icon, F::PngRgba},
        {"Images/Interface/Bubbles/bubble2*", 48, 48, S::Icon, F::PngRgba},
        {"Images/Interface/Bubbles/bubble3*", 64, 64, S::Icon, F::PngRgba},
        {"Images/Interface/LevelEnd/Icon*", 48, 48, S::Icon, F::PngRgba},
        {"Images/Interface/LevelEnd/Expert", 128, 128, S::Icon, F::PngRgba},
        {"Images/Interface/LevelEnd/ExpertTapes", 300, 80, S::Caption, F::PngRgba},
        {"Images/Interface/LevelEnd/WellDoneSmall", 300, 80, S::Caption, F::PngRgba},
        {"Images/Interface/LevelEnd/Flowers", 256, 128, S::Cloud, F::PngRgba},
        {"Images/Interface/LevelEnd/Stripe", 512, 32, S::Bar, F::PngRgba},
        {"Images/Interface/Video_Dialog", 360, 200, S::Panel, F::PngRgba},
        {"Images/Interface/Trophies/*Dialog", 600, 450, S::Panel, F::PngRgba},
        {"Images/Interface/*Dialog", 512, 400, S::Panel, F::PngRgba},
        {"Images/Hud/Hud", 1024, 128, S::Panel, F::PngRgba},
        {"Images/Hud/HudBottom_wide*", 192, 128, S::Panel, F::PngRgba},
        {"Images/Hud/HudTopGold", 200, 48, S::Panel, F::PngRgba},
        {"Images/Hud/MenuButton", 96, 40, S::Button, F::PngRgba},
        {"Images/Hud/DayProgressBarFull", 256, 24, S::Bar, F::PngRgba},
        {"Images/Hud/ExpertBar*", 32, 160, S::VerticalBar, F::PngRgba},
        {"Images/Hud/GameSpeedButtons", 160, 40, S::Strip, F::PngRgba, 4},
        {"Images/Hud/ConstructionTipSmall", 160, 80, S::Panel, F::PngRgba},
        {"Images/Hud/ConstructionTipMedium", 220, 110, S::Panel, F::PngRgba},
        {"Images/Hud/ConstructionTipArrow", 32, 24, S::Arrow, F::PngRgba},
        {"Images/Hud/ConstructionTip*", 220, 110, S::Panel, F::PngRgba},
        {"Images/Hud/ConstructionInfoCloud", 256, 128, S::Panel, F::PngRgba},
        {"Images/Hud/GoalTip", 256, 96, S::Panel, F::PngRgba},
        {"Images/Hud/GoalButton", 64, 64, S::Button, F::PngRgba},
        {"Images/Hud/*", 48, 48, S::Icon, F::PngRgba},
        {"Images/HiddenObjects/ObjectPanel", 1024, 120, S::Panel, F::PngRgba},
        {"Images/HiddenObjects/ButtonsSubstrate", 256, 128, S::Panel, F::PngRgba},
        {"Images/HiddenObjects/Button*", 96, 96, S::Button, F::PngRgba},
        {"Images/HiddenObjects/TimePoint", 16, 16, S::Icon, F::PngRgba},
        {"Images/HiddenObjects/*", 64, 64, S::Icon, F::PngRgba},
        {"Images/Particles/Snow", 16, 16, S::Particle, F::DdsArgb32},
        {"Images/Particles/RainDrop", 40, 32, S::Strip, F::TgaBgra32, 5},
        {"Images/Particles/Fire", 64, 64, S::Particle, F::DdsDxt5},
        {"Images/Particles/Smoke", 64, 64, S::Particle, F::DdsDxt3},
        {"Images/Particles/WorkSmoke*", 64, 64, S::Particle, F::DdsDxt5},
        {"Images/Particles/ConstructSmoke*", 64, 64, S::Particle, F::DdsDxt5},
        {"Images/Particles/waterfall_water", 64, 256, S::Bar, F::DdsDxt1},
        {"Images/Particles/BeamShowHO", 128, 256, S::Glow, F::PngRgba},
        {"Images/Particles/Light*", 128, 128, S::Glow, F::PngRgba},
        {"Images/Particles/FireLight", 128, 128, S::Glow, F::PngRgba},
        {"Images/Particles/WaterfallSmoke", 128, 128, S::Cloud, F::DdsArgb32},
        {"Images/Particles/SeaWave", 128, 32, S::Particle, F::PngGrayAlpha},
        {"Images/Particles/*", 32, 32, S::Particle, F::PngRgba},
        {"Images/Props/Common/Cloud*", 256, 128, S::Cloud, F::DdsArgb32},
        {"Images/Props/Common/LightBug", 110, 22, S::GlowStrip, F::PngRgba, 5},
        {"Images/Props/Common/Lantern_*_Light", 48, 96, S::Glow, F::PngRgba},
        {"Images/Props/Common/Lantern_*", 48, 96, S::Panel, F::PngRgba},
        {"Images/Props/Common/Levels/Leaves/*", 32, 32, S::Icon, F::TgaBgra32},
        {"Images/Items/*_Small*", 24, 24, S::Icon, F::PngRgba},
        {"Images/Items/Happiness_ToolTip", 24, 24, S::Icon, F::PngRgba},
        {"Images/Items/*_Big", 48, 48, S::Icon, F::PngRgba},
        {"Images/Items/*_Panel", 64, 64, S::Icon, F::PngRgba},
        {"Images/Items/Gold_Flying", 32, 32, S::Icon, F::PngRgba},
        {"Images/Items/Pack/CheckMark", 24, 24, S::Icon, F::PngRgba},
        {"Images/Items/Pack/*", 0, 0, S::Icon, F::PngRgba},
        {"Images/Peoples/*Footstep", 96, 32, S::Footprints, F::TgaBgra32},
        {"Images/Peoples/DragShadow", 48, 24, S::Particle, F::PngGrayAlpha},
        {"Images/Peoples/ThoughtBubble", 64, 64, S::Panel, F::PngRgba},
        {"Images/Peoples/EnemyWarning*", 64, 64, S::Icon, F::PngRgba},
        {"Images/Peoples/*", 40, 40, S::Icon, F::PngRgba},
        // 60 x 60 action icons, 16 to a row: the goal widgets and the award pop-up pick cells
        // by their pixel position.
        {"Images/Constructions/ActionIcons", 960, 180, S::Strip, F::PngRgba, 16, 3},
        {"Images/Constructions/SelectionGreen*", 0, 0, S::Diamond, F::PngRgba},
        {"Images/Constructions/SelectionRed*", 0, 0, S::Diamond, F::PngRgba},
        {"Images/Constructions/Pit*x*", 0, 0, S::Diamond, F::PngRgba},
        {"Images/Constructions/Fence*x*", 0, 0, S::Diamond, F::PngRgba},
        {"Images/Constructions/PitSign*", 48, 64, S::Icon, F::PngRgba},
        {"Images/Constructions/ProgressBar*", 96, 16, S::Bar, F::PngRgba},
        {"Images/Constructions/Ship/sail*", 96, 128, S::Panel, F::PngRgba},
        {"Images/Constructions/Lunapark/Balloons/*", 32, 48, S::Icon, F::PngRgba},
        {"Images/Constructions/Lunapark/Flags/*", 48, 32, S::Icon, F::PngRgba},
        {"Images/Constructions/*/BlurGlow", 256, 256, S::Glow, F::PngRgba},
        {"Images/Constructions/UFO/*", 128, 96, S::Icon, F::PngRgba},
        {"Images/Constructions/Cave/Eyes*", 48, 24, S::Icon, F::PngRgba},
        {"Images/Constructions/Cave/Nest", 96, 64, S::Icon, F::PngRgba},
        {"Images/Constructions/WheatField/WheatFieldBorder", 192, 96, S::Diamond, F::PngRgba},
        {"Images/Constructions/BridgePendant/Railing", 192, 96, S::Panel, F::PngRgba},
        {"Images/Constructions/Raft/01_", 128, 64, S::Panel, F::PngRgba},
        {"Images/Constructions/Bullets", 16, 16, S::Icon, F::PngRgba},
        {"Images/Constructions/*", 48, 48, S::Icon, F::PngRgba},
        {"*", 64, 64, S::Icon, F::PngRgba},
    };
    return rules;
}

// Matches the whole of s against p by recursion. A star first tries to stand for nothing, then
// takes one character and stays in force for the rest. With "*_Big" and "Gold_Big" it takes the
// four letters of "Gold" before "_Big" fits. At the end of s an ordinary pattern character differs
// from the terminator, so the last line stops there without reading further.
bool Glob(const char* p, const char* s)
{
    if (*p == '\0')
        return *s == '\0';
    if (*p == '*')
        return Glob(p + 1, s) || (*s != '\0' && Glob(p, s + 1));
    return *s == *p && Glob(p + 1, s + 1);
}

std::string WithoutLocalPrefix(const std::string& name)
{
    // Searching backwards from position 0 can only find the text at the very start, which makes
    // this a prefix test.
    if (name.rfind("Local/", 0) != 0)
        return name;
    // "Local/" has 6 characters, so the search starts at the folder behind it.
    // "Local/en/Images/Hud/Hud" finds the slash at 8 and becomes "Images/Hud/Hud". A name with no
    // second slash is returned whole.
    const size_t slash = name.find('/', 6);
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Cell outlines: n x n map cells of 64 x 32 pixels.
ImagePlan SizedByCells(const std::string& name, ImagePlan plan)
{
    // Each count is a single digit. The last x in the name is taken as the separator only if a
    // digit stands before it, so an x inside a word does not count.
    int cellsW = 1, cellsH = 1;
    const size_t x = name.rfind('x');
    if (x != std::string::npos && x > 0 && name[x - 1] >= '0' && name[x - 1] <= '9') {
        cellsW = name[x - 1] - '0';
        cellsH = name[x + 1] - '0';
    } else if (name.find("Pack/") != std::string::npos) {
        // Pack pictures are square and grow by 8 pixels per step: a name ending in 4 gives 32 + 32
        // = 64, and one without a number counts as 1 and gives 40.
        const int size = 32 + 8 * TrailingNumber(name);
        plan.width = plan.height = size;
        return plan;
    } else {
        // A single number stands for a square block, so SelectionGreen3 means 3 x 3 cells.
        cellsW = cellsH = TrailingNumber(name);
    }
    // One step along either side of the block shifts the outline by half a cell, 32 pixels across
    // and 16 down, so only the sum of the counts matters. One cell gives 64 x 32, Pit2x3 gives 160
    // x 80 and SelectionGreen3 gives 192 x 96.
    plan.width = 32 * (cellsW + cellsH);
    plan.height = 16 * (cellsW + cellsH);
    return plan;
}

// The size comes from the building type's geometry, while the name decides the format. Type is
// used directly as an index into BuildingTypes(), so it must not be negative; ImagePlanFor checks
// that before calling.
ImagePlan BuildingPlan(int type, const std::string& name)
{
    const BuildingTypeArt& t = BuildingTypes()[static_cast<size_t>(type)];
    ImagePlan plan;
    const BuildingGeometry g = BuildingImageGeometry(t);
    plan.width = g.width;
    plan.height = g.height;
    // Set before the name tests because the mask branch below replaces it. Those tests run in
    // order and the first hit wins, so a BurnOut picture under Winter/ gets TgaBgra32. A name that
    // fits none of them keeps the format ImagePlan starts with.
    plan.style = t.tall ? ArtStyle::Tree : ArtStyle::Building;
    // Base images of the larger buildings exercise the other decoders.
    if (name.find("Winter/") != std::string::npos)
        plan.format = ImageFormat::TgaBgra32;
    else if (name.find("Fall/") != std::string::npos)
        plan.format = ImageFormat::DdsArgb32;
    else if (name.find("BurnOut") != std::string::npos)
        plan.format = ImageFormat::DdsDxt5;
    else if (name.find("01_Mask") != std::string::npos)
        plan.format = ImageFormat::PngGray, plan.style = ArtStyle::Mask;
    // Rounds up to whole 4 x 4 blocks: 101 becomes 104, while 100 stays. Among the formats
    // assigned above, only the DdsDxt5 of the BurnOut pictures leads here. It has to follow the
    // format choice, or the size would be settled too early.
    if (FormatIsBlockCompressed(plan.format)) {
        plan.width = (plan.width + 3) / 4 * 4;
        plan.height = (plan.height + 3) / 4 * 4;
    }
    return plan;
}

} // namespace

// Walks back over the digits at the end of the name and reads them as one number, so a name ending
// in 12 gives 12 and Fence2x3 gives 3.
int TrailingNumber(const std::string& name)
{
    size_t i = name.size();
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9')
        --i;
    // Without digits at the end the result is 1, which SizedByCells relies on for a smallest size.
    // A run of digits too long for an int makes std::stoi throw.
    return i < name.size() ? std::stoi(name.substr(i)) : 1;
}

std::string WithoutImageExtension(const std::string& name)
{
    // Both endings have four characters, which the comparison depends on, and the test is
    // case-sensitive. A name that is nothing but the ending stays as it is, and other extensions
    // are left on.
    for (const char* extension : {".png", ".jpg"})
        if (name.size() > 4 && name.compare(name.size() - 4, 4, extension) == 0)
            return name.substr(0, name.size() - 4);
    return name;
}

ImagePlan ImagePlanFor(const std::string& fullName)
{
    // The Local/ part goes first, so a localised picture gets the same plan as the plain one. The
    // three lookups below all use this shortened name, as the table's patterns carry no extension.
    const std::string name = WithoutImageExtension(WithoutLocalPrefix(fullName));
    // A designed picture brings its own size and format, so it overrides any table entry that fits
    // the same name. Cells and rows keep ImagePlan's defaults.
    if (const DesignedArt* art = FindDesignedArt(name))
        return {art->width, art->height, ArtStyle::Designed, art->format};
    // A negative type means that the name belongs to no building, and the search goes on to the
    // table.
    if (const int type = BuildingTypeOfImage(name); type >= 0)
        return BuildingPlan(type, name);
    for (const Rule& r : Rules()) {
        if (!Glob(r.pattern, name.c_str()))
            continue;
        ImagePlan plan{r.w, r.h, r.style, r.format, r.cells, r.rows};
        // SizedByCells replaces only width and height; style, format, cells and rows stay as the
        // entry gave them.
        return r.w == 0 ? SizedByCells(name, plan) : plan;
    }
    return {};
}
