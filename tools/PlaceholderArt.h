#pragma once

#include <functional>
#include <string>

#include "tools/ImagePlans.h"
#include "tools/Raster.h"

class LabelPainter;

// Draws the placeholder picture of a resource: readable at a glance, with the
// resource's short name written on it and transparency where the game draws
// the picture over other things.
Raster PaintPlaceholder(const std::string& name, const ImagePlan& plan, LabelPainter& labels);

// A translucent picture of the whole screen, drawn over another one: its name
// is written small in its bottom-right corner, so as to hide little beneath.
bool IsOverlay(const ImagePlan& plan);

// Calls draw(cx, cy, rx, ry) for each island of world-map part 1, 2 or 3: its water mask draws
// them as land, so the combined picture is transparent exactly on the sea.
void ForEachIsland(int part, int width, int height,
                   const std::function<void(double cx, double cy, double rx, double ry)>& draw);

// The last part of a resource name ("Images/Hud/GoalTip" -> "GoalTip").
std::string ShortName(const std::string& name);
