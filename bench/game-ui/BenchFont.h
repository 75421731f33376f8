#pragma once
// The benchmarks' font: printable ASCII, advances of 6 to 13 pixels, in a 16-column atlas.

#include <string>

std::string BenchFontFile();
