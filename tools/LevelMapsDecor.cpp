#include "tools/LevelMapsDecor.h"

#include "tools/XmlText.h"

namespace {

std::string Square(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

void Building(XmlText& xml, const char* type, int x, int y, XmlAttributes more = {})
{
    XmlAttributes attributes = {{"type", type}, {"square", Square(x, y)}};
    attributes.insert(attributes.end(), more.begin(), more.end());
    xml.Empty("Building", attributes);
}

void Decor(XmlText& xml, const char* name, const std::string& position, XmlAttributes more = {})
{
    XmlAttributes attributes = {{"name", name}, {"position", position}};
    attributes.insert(attributes.end(), more.begin(), more.end());
    xml.Empty("Decor", attributes);
}

} // namespace

std::string Decor1Map(CellPoint at)
{
    XmlText xml;
    // The first stage of the day ends a quarter into the expert time: the morning's beams fade
    // after ten seconds.
    xml.Open("Map", {{"backgroundImage", "Levels/test2/Background"}, {"decorSetting", "Spring"},
                     {"roadsSetting", "Spring"}, {"doChangeDayTime", "true"}, {"expertTime", "40"},
                     {"nightMode", "true"}, {"soundSea", "Yes"}, {"soundBird", "Yes"},
                     {"initialResources", "Gold:400,Wood:300,Food:200"}});
    Building(xml, "MainBuilding", 11, 10, {{"id", "main"}});
    Building(xml, "Theatre", 15, 6, {{"id", "theatre"}});
    Building(xml, "Idol", 16, 13, {{"id", "idol"}});
    Building(xml, "BrandDecor", 9, 8, {{"id", "post1"}});
    Building(xml, "BrandDecor", 14, 14, {{"id", "post2"}});
    xml.Element("Roads", "9 15 10 15 11 15 12 15 13 15 14 15", {{"count", "6"}});

    // Morning light over the village: the beams and the rainbow fade once the day moves on.
    // The beams hang from the top of the screen, clear of the fires' light.
    Decor(xml, "Common.Effect.SunBeam.01", "150 60", {{"id", "beam1"}});
    Decor(xml, "Common.Effect.SunBeam.02", "270 30", {{"id", "beam2"}});
    Decor(xml, "Common.Effect.Rainbow", "560 640", {{"id", "rainbow"}});
    Decor(xml, "Levels.07_Tree", at(6, 15), {{"id", "tree"}});
    Decor(xml, "Common.Props.Campfire", at(9, 12), {{"id", "fire1"}});
    Decor(xml, "Common.Props.Campfire", at(17, 10), {{"id", "fire2"}});
    Decor(xml, "Common.Props.Lantern.01", at(12, 14), {{"id", "lantern"}});
    Decor(xml, "Common.Props.GlowStone", at(14, 11), {{"id", "glow"}});
    Decor(xml, "Common.Props.Flag", at(13, 9), {{"id", "flag"}});
    Decor(xml, "Common.Props.Stone.01", at(10, 17), {{"id", "stone1"}});
    Decor(xml, "Common.Props.Stone.01", at(16, 16), {{"id", "stone2"}, {"rotation", "20"}, {"scale", "1.5"}});
    // Behind the main building on its own cell.
    Decor(xml, "Common.Props.Stone.01", at(12, 11), {{"id", "hidden"}});

    // The pond in the lower left: its waves, the mist where the water falls in.
    xml.Empty("SeaWave", {{"rotation", "0"}, {"position", "300 520"}});
    xml.Empty("SeaWave", {{"rotation", "-10"}, {"position", "250 545"}});
    xml.Empty("CoastWave", {{"rotation", "15"}, {"position", "380 470"}});
    Decor(xml, "Common.Effect.Mist.Waterfall", "210 470", {{"count", "8"}, {"radiusX", "120"}, {"radiusY", "20"}});
    Decor(xml, "Common.Effect.LightFly", at(18, 15),
          {{"count", "10"}, {"radiusX", "80"}, {"radiusY", "50"}, {"speedmin", "20"}, {"speedmax", "40"}});
    Decor(xml, "Common.Effect.Butterfly", at(8, 18), {{"count", "6"}, {"radiusX", "120"}, {"radiusY", "60"}});

    // The small creatures: ground animals on the grass, fish in the pond, birds and clouds over
    // the map.
    Decor(xml, "Common.Animals.Lizard", at(19, 18), {{"count", "2"}, {"radiusX", "2"}, {"radiusY", "2"}});
    Decor(xml, "Common.Animals.Crab", at(15, 19), {{"radiusX", "2"}, {"radiusY", "1"}});
    Decor(xml, "Common.Animals.Rabbit", at(19, 13), {{"count", "2"}, {"radiusX", "2"}, {"radiusY", "2"}});
    Decor(xml, "Common.Animals.Frog", at(8, 12), {{"radiusX", "1"}, {"radiusY", "2"}});
    Decor(xml, "Common.Animals.Fish.Small", "300 540", {{"count", "2"}, {"radiusX", "1"}, {"radiusY", "1"}});
    Decor(xml, "Common.Animals.Fish.FlyingFish", "260 520", {{"radiusX", "1"}, {"radiusY", "1"}});
    Decor(xml, "Common.Animals.Seagull", "0 150", {{"count", "2"}, {"scale", "0.8"}});
    Decor(xml, "Common.Effect.Cloud", "0 180");
    Decor(xml, "Common.Effect.CloudSplay", "0 700", {{"scale", "1.2"}});

    for (int i = 0; i < 4; ++i)
        xml.Empty("Human", {{"position", at(10 + i, 16)}});
    xml.Open("Goals");
    xml.Empty("CollectResources", {{"id", "Hoard"}, {"title", "Goals.Title.CollectResources"}, {"count", "Gold:9000"}});
    xml.Close();
    xml.Close();
    return xml.Text();
}
