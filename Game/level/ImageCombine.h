#pragma once
// One picture from two: the colour of one image and the alpha of another of the same size, for
// pictures whose transparency is kept in a separate file (the world map's water masks, a level
// ground's splay).

class Bitmap;
class Image;

// A new 32-bit image (format 1) with the colour of colour and, as alpha, the first byte of each
// pixel of alpha. Both may be 24 or 32-bit (formats 1, 2, 3) or 8-bit grey (format 14). False,
// with out untouched, when the sizes differ, a format is none of those or the pixels are fewer
// than the size needs.
bool CombineImageWithAlpha(const Image& colour, const Image& alpha, Image& out);

// The same for two bitmaps: a new bitmap, owned by the caller and in no manager, named as
// colour and not reloadable; null when either is null or the images cannot be combined (logged,
// naming both). The pixels of both are read as the texture cache reads them, so a file bitmap
// hands its pixels over and decodes them again when they are next needed: both callers release
// the sources right after.
Bitmap* CombineImageWithAlpha(Bitmap* colour, Bitmap* alpha);
