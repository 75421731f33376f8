/*
 * Reads wave presets from an XML file into one shared table and hands out copies of them by name.
 * LoadDistortionPresets walks the reader over the nodes, ReadPreset turns an element into a
 * record, and FindDistortionPreset looks the name up. The load has to run before the lookups,
 * since a name not yet in the table gives the default preset.
 */
#include "Game/effects/decor/DistortionPreset.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlReader.h"
#include "Game/app/ValueParsing.h"
#include "Game/effects/decor/GridDistortion.h"

std::map<String, DistortionPreset> DistortionPresets;

namespace {

// Gives a pointer into the preset itself, so the caller writes the field through it; null tells
// ApplyAttribute that the name is not one of the float fields.
float* FindFloat(DistortionPreset& preset, const WString& name)
{
    const struct {
        const char16_t* name;
        float DistortionPreset::*value;
    } fields[] = {
        {u"amplitudeX", &DistortionPreset::amplitudeX}, {u"frequencyX", &DistortionPreset::frequencyX},
        {u"lengthX", &DistortionPreset::lengthX},       {u"phaseOffsetX", &DistortionPreset::phaseOffsetX},
        {u"amplitudeY", &DistortionPreset::amplitudeY}, {u"frequencyY", &DistortionPreset::frequencyY},
        {u"lengthY", &DistortionPreset::lengthY},       {u"phaseOffsetY", &DistortionPreset::phaseOffsetY},
    };
    for (const auto& field : fields) {
        if (name == field.name)
            return &(preset.*field.value);
    }
    return nullptr;
}

// Attribute names count exactly as written; missing ones stay 0.
void ApplyAttribute(DistortionPreset& preset, const XmlAttribute& attribute)
{
    if (float* value = FindFloat(preset, attribute.name)) {
        *value = attribute.value.ToFloat();
    } else if (attribute.name == u"gridSize") {
        const IntSize size = ValueToIntSize(attribute.value);
        preset.gridSizeX = size.width;
        preset.gridSizeY = size.height;
    }
}

void ReadPreset(const XmlReader& reader)
{
    const String key = NarrowWString(reader.GetName());
    DistortionPreset preset;
    for (const XmlAttribute& attribute : reader.GetAttributes())
        ApplyAttribute(preset, attribute);
    // The sizes are stored uncut and only warned about here. GridDistortion::SetPreset does the
    // cutting, so 300 cells stay 300 in the table and become 256 when used.
    if (preset.gridSizeX > GridDistortion::MaxGridSize || preset.gridSizeY > GridDistortion::MaxGridSize) {
        Log("warning: '%s': distortion preset '%s' has %i x %i cells; at most %i each way are drawn.\n",
            reader.GetFileName().CStr(), key.CStr(), preset.gridSizeX, preset.gridSizeY,
            GridDistortion::MaxGridSize);
    }
    DistortionPresets[key] = preset;
}

} // namespace

void LoadDistortionPresets(const String& path)
{
    try {
        XmlReader reader(path);
        reader.ReadStartElement();
        // The node current after ReadStartElement is examined before the first Read; reading first
        // would step over it.
        for (bool more = !reader.HasError(); more; more = reader.Read()) {
            if (reader.GetNodeType() == XmlNodeType::Element)
                ReadPreset(reader);
        }
    }
    ZV_CATCH_TRACE("LoadDistortionPresets")
}

DistortionPreset FindDistortionPreset(const String& name)
{
    const auto found = DistortionPresets.find(name);
    return found != DistortionPresets.end() ? found->second : DefaultDistortionPreset;
}
