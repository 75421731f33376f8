#pragma once
// A scratch folder and a captured log for the decoder tests, and a view of decoded pixels.

#include "Engine/runtime/resources/Image.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/runtime/resources/ImageWriters.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<uint8_t> PixelsOf(const Image& image)
{
    return std::vector<uint8_t>(image.pixels.begin(), image.pixels.end());
}

class DecoderTest : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string path = scratch_ / name;
        testimg::WriteFile(path, bytes);
        return path;
    }

    // The one line logged since the test began, or "" when there was none (two lines fail).
    std::string OnlyLogLine()
    {
        std::vector<std::string> lines = LogCapture::Taken();
        EXPECT_LE(lines.size(), 1u);
        return lines.empty() ? std::string() : lines.front();
    }

    ScratchFolder scratch_;
    LogCapture log_;
};
