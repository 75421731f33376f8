#pragma once
// The image-file decoders. Each takes the path of a file and fills an Image, answering true when
// it did. A null or empty path and a file that cannot be opened give false without a message;
// any other failure logs one line naming the file and gives false. No decoder throws for bad
// data, and none reads or writes outside its buffers whatever the file holds.

#include "Engine/runtime/resources/Image.h"

#include <cstddef>
#include <cstdint>

// Format 3 (greyscale expanded to three equal bytes).
bool LoadJpegImage(const char* path, Image& out);
// Uncompressed true colour (16, 24, 32 bits) or colour-mapped with 8-bit indices.
bool LoadTgaImage(const char* path, Image& out);
// Format 3 without alpha, 1 with alpha (a transparency chunk counts as alpha).
bool LoadPngImage(const char* path, Image& out);
// The top level of a 2-D texture: 24 or 32-bit RGB, or DXT1 to DXT5 blocks.
bool LoadDdsImage(const char* path, Image& out);

// A PNG held in memory; name only labels the log line. With gray16AsA4R4G4B4 a greyscale image
// of 16 bits per sample keeps its samples unchanged, most significant byte first, as pixels of
// format 7: animation frames store 4-bit ARGB that way.
bool LoadPngImageFromMemory(const uint8_t* data, size_t size, const char* name, Image& out,
                            bool gray16AsA4R4G4B4 = false);

// Larger images are refused: they would not fit a texture and only a broken header asks for one.
constexpr int64_t MaxImageBytes = int64_t(1) << 28;
