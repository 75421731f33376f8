// Fuzzes the JPEG decoder with raw bytes and with valid baseline and progressive files, grey and
// colour, whose bytes are then patched.

#include "Engine/runtime/resources/ImageDecoders.h"
#include "tests/Engine/runtime/resources/DecoderFuzzing.h"
#include "tests/Engine/runtime/resources/ImageWriters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::InputReader input(data, size);
    std::vector<uint8_t> file;
    if (input.Byte() & 1) {
        file = input.Rest();
    } else {
        int components = input.Byte() & 1 ? 3 : 1;
        int width = 1 + input.Below(48);
        int height = 1 + input.Below(48);
        int quality = 10 + input.Below(91);
        bool progressive = input.Byte() & 1;
        std::vector<uint8_t> pixels(size_t(width * height * components));
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(i * 13 + input.Byte());
        file = testimg::EncodeJpeg(width, height, components, pixels, quality, progressive);
        input.Patch(file);
    }
    fuzzing::DecodeAsFile(file, &LoadJpegImage);
    return 0;
}
