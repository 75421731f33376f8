/*
 * Keeps the sample decor, distortion presets and hidden objects as tables in code, and turns them
 * into the text of three XML files and into lists of the images and animations they name. The
 * tables are function-local statics, built on first use and constant afterwards, so the public
 * functions can be called in any order. The XML builders and the name collectors read the same
 * tables, so one edit to an entry reaches both. Writing the files does not produce the pictures
 * they refer to; a caller has to ask the two collectors for those names.
 */
#include "tools/DefinitionFiles.h"

#include "tools/OutputTree.h"
#include "tools/XmlText.h"

namespace {

// One optional element below the root and the Decor entries inside it. The attributes go into the
// XML as they stand, and the name collectors look them up again by key, so a misspelt key drops
// the resource from their lists without an error.
struct DecorGroup
{
    const char* element; // empty: directly under the root
    std::vector<XmlAttributes> decors;
};

// One definition of each kind the game tells apart: a plain prop with its
// anchor, layer and night light; fireflies; a critter; a bird; and the
// butterflies the flower beds ask for by name. The living decor adds the
// morning's sun beams and rainbow, the swaying tree, the camp fires, a prop
// the ambient light leaves white, an animated one and one anchored at its
// centre. Nested groups are read too.
const std::vector<DecorGroup>& DecorGroups()
{
    // The origins depend on how DecorArt.cpp draws the pictures, so a change of size there needs a
    // change here. The first sun beam is 80 wide and hangs from "40 0", the middle of its top
    // edge; the rainbow is 320 by 160 and its arcs are centred at (160, 150), which is its origin.
    // Entries with neither a picture nor an animation, such as the clouds, add nothing to the name
    // lists.
    static const std::vector<DecorGroup> groups = {
        {"", {{{"name", "Common.Effect.Butterfly"}, {"type", "lightfly"},
               {"animation", "Animation/Props/Common/Butterfly"}, {"offsetFlying", "12"}}}},
        {"Common",
         {{{"name", "Common.Props.Lantern.01"}, {"image", "Images/Props/Common/Lantern_01"},
           {"lightImage", "Images/Props/Common/Lantern_01_Light"}, {"origin", "24 90"}, {"zorder", "1"}},
          {{"name", "Common.Effect.LightFly"}, {"type", "lightfly"}, {"lightspeed", "1.5"}, {"alfa", "0.2"}},
          {{"name", "Common.Effect.Mist.Waterfall"}, {"type", "lightfly"}, {"lightspeed", "1"}, {"alfa", "0.3"}},
          {{"name", "Common.Effect.SunBeam.01"}, {"type", "shining"}, {"additive", "true"},
           {"image", "Images/Props/Common/SunBeam_01"}, {"origin", "40 0"}, {"zorder", "2"}},
          {{"name", "Common.Effect.SunBeam.02"}, {"type", "shining"}, {"additive", "true"},
           {"image", "Images/Props/Common/SunBeam_02"}, {"origin", "30 0"}, {"zorder", "2"}},
          {{"name", "Common.Effect.Rainbow"}, {"type", "shining"}, {"additive", "true"},
           {"image", "Images/Props/Common/Rainbow"},
           {"origin", "160 150"}, {"zorder", "-1"}}}},
        {"Props",
         {{{"name", "Levels.07_Tree"}, {"image", "Images/Props/Common/Levels/07_Tree"}, {"origin", "105 190"}},
          {{"name", "Common.Props.Campfire"}, {"type", "campfire"}, {"image", "Images/Props/Common/Campfire"},
           {"origin", "24 18"}},
          {{"name", "Common.Props.CampfireSmall"}, {"type", "campfiresmall"},
           {"image", "Images/Props/Common/CampfireSmall"}, {"origin", "14 10"}},
          {{"name", "Common.Props.GlowStone"}, {"image", "Images/Props/Common/GlowStone"}, {"noAmbientLight", "true"},
           {"origin", "16 30"}},
          {{"name", "Common.Props.Flag"}, {"animation", "Animation/Props/Common/Flag"}},
          {{"name", "Common.Props.Stone.01"}, {"image", "Images/Props/Common/Stone_01"}}}},
        {"Animals",
         {{{"name", "Common.Animals.Lizard"}, {"type", "moving"}, {"animation", "Animation/Props/Common/Lizard"},
           {"speed", "20 35"}, {"zorder", "0"}},
          {{"name", "Common.Animals.Seagull"}, {"type", "flying"}, {"animation", "Animation/Props/Common/Seagull"},
           {"speed", "60 90"}},
          {{"name", "Common.Effect.Cloud"}, {"type", "flying"}, {"speed", "12 20"}},
          {{"name", "Common.Effect.CloudSplay"}, {"type", "flying"}, {"speed", "15 25"}},
          {{"name", "Common.Animals.Crab"}, {"type", "moving"}, {"animation", "Animation/Props/Common/Crab"},
           {"speed", "15 25"}, {"zorder", "0"}},
          {{"name", "Common.Animals.Rabbit"}, {"type", "moving"}, {"animation", "Animation/Props/Common/Rabbit"},
           {"speed", "12 18"}, {"zorder", "0"}},
          {{"name", "Common.Animals.Frog"}, {"type", "moving"}, {"animation", "Animation/Props/Common/Frog"},
           {"speed", "10 16"}, {"zorder", "0"}},
          {{"name", "Common.Animals.Fish.Small"}, {"type", "moving"}, {"animation", "Animation/Props/Common/Fish"},
           {"speed", "15 30"}, {"zorder", "-1"}},
          {{"name", "Common.Animals.Fish.FlyingFish"}, {"type", "moving"},
           {"animation", "Animation/Props/Common/FlyingFish"}, {"speed", "20 35"}, {"zorder", "-1"}}}},
    };
    return groups;
}

// The name becomes the XML element itself, whereas decors and objects share one element and carry
// a name attribute. It therefore has to be a valid element name, without spaces or a leading
// digit.
struct Preset
{
    const char* name;
    XmlAttributes waves;
};

// Ribbons and flags ripple along their length, ropes and sails sway.
const std::vector<Preset>& Presets()
{
    // An axis that a preset does not move has no attributes here and so is absent from the XML,
    // not written as zero: the rope has only X values, the ribbons only Y values, and the ship
    // both.
    static const std::vector<Preset> presets = {
        {"TapesTails", {{"gridSize", "8 2"}, {"amplitudeY", "0.04"}, {"frequencyY", "0.7"}, {"lengthY", "1"},
                        {"phaseOffsetY", "1"}}},
        {"ParachuteTails", {{"gridSize", "4 6"}, {"amplitudeX", "0.02"}, {"frequencyX", "0.5"}, {"lengthX", "1"},
                            {"phaseOffsetX", "1.5"}}},
        {"RopeTails", {{"gridSize", "2 8"}, {"amplitudeX", "0.05"}, {"frequencyX", "0.4"}, {"lengthX", "1"},
                       {"phaseOffsetX", "1"}}},
        {"ShipTails", {{"gridSize", "6 6"}, {"amplitudeX", "0.015"}, {"frequencyX", "0.3"}, {"lengthX", "2"},
                       {"phaseOffsetX", "0.5"}, {"amplitudeY", "0.01"}, {"frequencyY", "0.3"}, {"lengthY", "2"},
                       {"phaseOffsetY", "0.5"}}},
        {"LunaparkFlagTails", {{"gridSize", "6 2"}, {"amplitudeY", "0.08"}, {"frequencyY", "1.2"}, {"lengthY", "1"},
                               {"phaseOffsetY", "1"}}},
    };
    return presets;
}

// Scene images lie below "Images/HiddenObjects"; the catalogue gives the rest
// of the path with its leading separator.
const std::vector<XmlAttributes>& HiddenObjects()
{
    // Optional attributes are simply left out: only the teddy bear has an interface picture, and
    // the parachute and the rope have no default values.
    static const std::vector<XmlAttributes> objects = {
        {{"name", "CrashPlane.Teddybear"}, {"image", "/CrashPlane/Teddybear"},
         {"interfaceImg", "/CrashPlane/Teddybear_Interface"}, {"defaultValues", "Gold:25,ItemBoots:1"}},
        {{"name", "CrashPlane.Parachute"}, {"image", "/CrashPlane/Parachute"}},
        {{"name", "CrashPlane.Rope3"}, {"image", "/CrashPlane/Rope3"}},
        {{"name", "Lunapark.Balloon01"}, {"image", "/Lunapark/Balloon01"}, {"defaultValues", "Wood:10"}},
        {{"name", "Ship.Shell"}, {"image", "/Ship/Shell"}, {"defaultValues", "Food:15"}},
    };
    return objects;
}

// Scans in order and returns a copy of the first match. A missing key and an empty value both give
// an empty string, which is how the collectors below skip entries without a picture or animation.
std::string Value(const XmlAttributes& attributes, const std::string& key)
{
    for (const auto& [k, v] : attributes)
        if (k == key)
            return v;
    return {};
}

} // namespace

std::string PropsXml()
{
    XmlText xml;
    xml.Open("Props");
    for (const DecorGroup& g : DecorGroups()) {
        // Reads the first character, so the element may be empty but not null. The same flag
        // guards Open and Close: Close takes no name, so an unmatched one would upset the nesting
        // of the groups that follow.
        const bool nested = g.element[0] != '\0';
        if (nested)
            xml.Open(g.element);
        for (const XmlAttributes& d : g.decors)
            xml.Empty("Decor", d);
        if (nested)
            xml.Close();
    }
    xml.Close();
    return xml.Text();
}

std::string DistortionPresetsXml()
{
    XmlText xml;
    xml.Open("DistortionPresets");
    for (const Preset& p : Presets())
        xml.Empty(p.name, p.waves);
    xml.Close();
    return xml.Text();
}

std::string HiddenObjectsXml()
{
    XmlText xml;
    xml.Open("Objects");
    for (const XmlAttributes& o : HiddenObjects())
        xml.Empty("Object", o);
    xml.Close();
    return xml.Text();
}

// Lists names in table order, decors before hidden objects, and a decor's picture before its light
// picture. Duplicates are not removed, so two entries sharing a picture would list it twice. Decor
// paths are already complete, while object paths get their folder put in front: "/Ship/Shell"
// becomes "Images/HiddenObjects/Ship/Shell". Without its leading slash the folder and the path
// would run together.
std::vector<std::string> DefinitionImageNames()
{
    std::vector<std::string> names;
    for (const DecorGroup& g : DecorGroups())
        for (const XmlAttributes& d : g.decors)
            for (const char* key : {"image", "lightImage"})
                if (const std::string v = Value(d, key); !v.empty())
                    names.push_back(v);
    for (const XmlAttributes& o : HiddenObjects())
        for (const char* key : {"image", "interfaceImg"})
            if (const std::string v = Value(o, key); !v.empty())
                names.push_back("Images/HiddenObjects" + v);
    return names;
}

// Only decors are searched, since hidden objects have no animation attribute. The order is that of
// the table, starting with the butterfly, and repeated names would stay repeated.
std::vector<std::string> DefinitionAnimationNames()
{
    std::vector<std::string> names;
    for (const DecorGroup& g : DecorGroups())
        for (const XmlAttributes& d : g.decors)
            if (const std::string v = Value(d, "animation"); !v.empty())
                names.push_back(v);
    return names;
}

// The texts are built and written one after another, and nothing is caught here: if a write
// throws, the files after it are not written while the earlier ones have already been handed over.
void WriteDefinitionFiles(OutputTree& out)
{
    out.Write("Props.xml", PropsXml());
    out.Write("DistortionPresets.xml", DistortionPresetsXml());
    out.Write("HiddenObjects/Objects.xml", HiddenObjectsXml());
}
