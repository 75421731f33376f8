#pragma once
// Single characters on a C FILE in the engine's text encodings. The readers return each
// character as an int (0xFFFF for malformed input, and reading goes on); the caller tells the
// end of the file with feof after every call. The writers take code points (a character beyond
// 16 bits is four bytes of UTF-8 or a surrogate pair of UTF-16) and answer whether every byte was
// handed to the FILE (its error flag stays set for the final check).

#include "Engine/foundation/Array.h"

#include <cstdint>
#include <cstdio>

using FileCharReader = int (*)(FILE* file);
using FileCharWriter = bool (*)(FILE* file, char32_t c);

// A UTF-8 sequence of one to four bytes: the full code point. A byte that is no continuation
// byte where one is due is consumed and gives 0xFFFF.
int ReadUtf8Char(FILE* file);
int ReadUInt16LE(FILE* file);
// A surrogate pair gives its code point; an unpaired surrogate gives 0xFFFF.
int ReadUtf16LEChar(FILE* file);
// A high surrogate consumes the unit after it and gives 0xFFFF.
int ReadUtf16BEChar(FILE* file);
int ReadWindows1251Char(FILE* file);

bool WriteUtf8Char(FILE* file, char32_t c);
bool WriteUtf16LEChar(FILE* file, char32_t c);
bool WriteUtf16BEChar(FILE* file, char32_t c);
// Byte 0 for a character outside the code page.
bool WriteWindows1251Char(FILE* file, char32_t c);

// The size of an open file; the position is kept. 0 for a null FILE.
long FileSizeOf(FILE* file);
// The whole of a file just opened into out; false when it does not fit an Array or a byte is
// missing.
bool ReadAllBytes(FILE* file, Array<uint8_t>& out);
