#pragma once

#include <string>
#include <vector>

class OutputTree;

// The definition files the loader reads before any screen shows: the decor
// definitions ("Props.xml"), the grid-distortion presets
// ("DistortionPresets.xml") and the hidden-object catalogue
// ("HiddenObjects/Objects.xml").
std::string PropsXml();
std::string DistortionPresetsXml();
std::string HiddenObjectsXml();

// The resources those files name, which the data set holds beside the
// catalogue's: images and frame animations, as resource names.
std::vector<std::string> DefinitionImageNames();
std::vector<std::string> DefinitionAnimationNames();

void WriteDefinitionFiles(OutputTree& out);
