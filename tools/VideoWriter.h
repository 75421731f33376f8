#pragma once

#include <cstdint>
#include <string>
#include <vector>

class OutputTree;
class LabelPainter;
class TaskPool;

struct VideoPlan
{
    std::string file;       // path below the data folder, with ".ogv"
    int width = 321;        // picture size; odd on purpose
    int height = 241;
    int framesPerSecond = 15;
    int frames = 45;
};

// Ogg Theora of a small animated scene: a ball crossing a gradient, the frame
// number and the file's name written on every frame.
std::vector<uint8_t> EncodeTheoraScene(const VideoPlan& plan, LabelPainter& labels);

void WriteVideos(OutputTree& out, TaskPool& pool);
