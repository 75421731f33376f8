// datagen <output folder>: writes the game's sample data set.
#include <chrono>
#include <cstdio>
#include <exception>

#include "tools/DataSet.h"

int main(int argc, char** argv)
{
    // argc counts the program name too, so exactly one argument is accepted. Misuse exits with 2,
    // a failed run with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: datagen <output folder>\n");
        return 2;
    }
    // A steady clock, so changing the system time during the run cannot distort the duration.
    const auto start = std::chrono::steady_clock::now();
    try {
        const DataSetReport report = GenerateDataSet(argv[1]);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // For example, 1572864 bytes print as 1.5 MiB.
        std::printf("datagen: %zu files, %.1f MiB in %.2f s (%d common, %d total resources)\n", report.files.size(),
                    static_cast<double>(report.bytes) / (1024.0 * 1024.0), seconds, report.commonResources,
                    report.totalResources);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "datagen: %s\n", e.what());
        return 1;
    }
    return 0;
}
