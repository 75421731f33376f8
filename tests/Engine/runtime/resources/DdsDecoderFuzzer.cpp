// Fuzzes the DDS decoder: the format has no checksums, so raw bytes reach every path.

#include "Engine/runtime/resources/ImageDecoders.h"
#include "tests/Engine/runtime/resources/DecoderFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::DecodeAsFile(std::vector<uint8_t>(data, data + size), &LoadDdsImage);
    return 0;
}
