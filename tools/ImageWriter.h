#pragma once

#include <string>
#include <vector>

class OutputTree;
class TaskPool;

// Draws, encodes and writes one picture per name ("<name>.<extension>").
void WriteImages(OutputTree& out, const std::vector<std::string>& names, TaskPool& pool);

// One small picture per decoder variant under "Samples/Images/", beside the
// catalogue, so that every format the engine reads can be loaded on its own.
void WriteSampleImages(OutputTree& out, TaskPool& pool);
