// Cursor files written here, in every pixel format a .cur may hold, read back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Platform/window/CursorFile.h"
#include "Platform/window/HeadlessWindow.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, as cursor files store their numbers; bits above the lowest 16 are dropped.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A DIB as cursors hold it: colour bitmap, then AND mask, both bottom row first.
struct TestDib {
    int width;
    int height;
    int bitsPerPixel;
    std::vector<uint32_t> palette;                 // 0xRRGGBB
    std::function<uint32_t(int, int)> value;       // palette index, 0xRRGGBB or 0xAARRGGBB
    std::function<bool(int, int)> masked;          // AND bit
    bool withMask = true;

    // Gives the 0xAARRGGBB value the parser must produce. A 32-bit image with alpha keeps its
    // values and ignores the mask; in other images the mask decides. In the 24-bit case below,
    // pixel (1,1) has the colour 0x2850C8 and a set mask bit, so it becomes opaque black,
    // 0xFF000000.
    uint32_t Expected(int x, int y) const {
        const uint32_t v = value(x, y);
        if (bitsPerPixel == 32 && HasAlpha()) return v;
        const uint32_t colour = bitsPerPixel <= 8 ? palette[v] : v & 0xFFFFFF;
        if (!masked(x, y)) return 0xFF000000u | colour;
        return colour == 0 ? 0u : 0xFF000000u;  // transparent, or inverted shown as black
    }
    // One pixel with a non-zero top byte makes the whole image count as having alpha. If the top
    // byte is zero throughout, it is taken as unused; read as alpha it would make the whole cursor
    // invisible.
    bool HasAlpha() const {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (value(x, y) >> 24) return true;
        return false;
    }
};

// Lays out a 40-byte header, the palette, the colour rows and the mask rows, in the order the
// parser has to walk them.
Bytes MakeDib(const TestDib& s) {
    Bytes b;
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(s.width));
    // The height field covers colour bitmap and mask together, so a cursor 3 rows high says 6.
    Put32(b, static_cast<uint32_t>(2 * s.height));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(s.bitsPerPixel));
    // The six header fields that remain; only the fifth, the number of palette colours, is set.
    // The first is the compression, where 0 means none.
    for (int i = 0; i < 6; ++i) Put32(b, i == 4 ? static_cast<uint32_t>(s.palette.size()) : 0);
    for (uint32_t c : s.palette) Put32(b, c & 0xFFFFFF);  // B, G, R, 0
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is
    // 4 units, so 16 bytes.
    const size_t stride = (static_cast<size_t>(s.width) * s.bitsPerPixel + 31) / 32 * 4;
    for (int y = s.height - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < s.width; ++x) {
            const uint32_t v = s.value(x, y);
            switch (s.bitsPerPixel) {
            // The leftmost pixel takes the highest bit of its byte, and with 4 bits per pixel the
            // high half.
            case 1: row[x / 8] |= static_cast<uint8_t>(v << (7 - x % 8)); break;
            case 4: row[x / 2] |= static_cast<uint8_t>(v << (x % 2 ? 0 : 4)); break;
            case 8: row[x] = static_cast<uint8_t>(v); break;
            // Copies the low three bytes, which on a little-endian machine are blue, green and
            // red, the order a DIB uses.
            case 24: std::memcpy(&row[x * 3], &v, 3); break;
            default: std::memcpy(&row[x * 4], &v, 4); break;
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    if (!s.withMask) return b;
    // The mask has one bit per pixel whatever the colour depth, with its own padding: a width of 5
    // gives 4 bytes a row.
    const size_t maskStride = (static_cast<size_t>(s.width) + 31) / 32 * 4;
    for (int y = s.height - 1; y >= 0; --y) {
        Bytes row(maskStride, 0);
        for (int x = 0; x < s.width; ++x)
            if (s.masked(x, y)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

// The size here goes only into the directory; the data carries its own, and the two may differ, as
// in the 256 entry whose bitmap is 8 pixels wide.
struct TestEntry {
    int width;  // as the directory says; 256 is written as 0
    int height;
    int hotX;
    int hotY;
    Bytes data;
};

// Writes a 6-byte header, one 16-byte directory record for each entry, then the entries' data in
// the same order.
Bytes MakeCursorFile(const std::vector<TestEntry>& entries) {
    Bytes b;
    Put16(b, 0);
    // Type 2 marks a cursor file; 1 would be an icon.
    Put16(b, 2);
    Put16(b, static_cast<uint32_t>(entries.size()));
    // Data starts behind the directory, at 6 + 16 * 4 = 70 for four entries; each entry then moves
    // the offset on by its size.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
    for (const TestEntry& e : entries) {
        b.push_back(static_cast<uint8_t>(e.width & 0xFF));
        b.push_back(static_cast<uint8_t>(e.height & 0xFF));
        b.push_back(0);
        b.push_back(0);
        Put16(b, static_cast<uint32_t>(e.hotX));
        Put16(b, static_cast<uint32_t>(e.hotY));
        Put32(b, static_cast<uint32_t>(e.data.size()));
        Put32(b, offset);
        offset += static_cast<uint32_t>(e.data.size());
    }
    for (const TestEntry& e : entries) b.insert(b.end(), e.data.begin(), e.data.end());
    return b;
}

Bytes MakePng(int width, int height, const std::vector<uint32_t>& argb) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    // In memory on a little-endian machine, a 0xAARRGGBB value is the bytes blue, green, red,
    // alpha.
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    // With no buffer this call only reports the size needed; the second one writes the file and
    // sets size to the bytes used.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, argb.data(), 0, nullptr));
    Bytes png(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, argb.data(), 0, nullptr));
    png.resize(size);
    return png;
}

// No mask bit is set, so each pixel decodes to the given colour with alpha 0xFF.
TestDib Solid(int side, uint32_t colour) {
    return {side, side, 24, {}, [colour](int, int) { return colour; }, [](int, int) { return false; }};
}

// Entry 2 is 0x02060A: the channels differ, so swapped colour bytes show up. The cut to 24 bits
// matters for entries 254 and 255, whose products are larger.
std::vector<uint32_t> Palette(int n) {
    std::vector<uint32_t> p;
    for (int i = 0; i < n; ++i) p.push_back(static_cast<uint32_t>((i * 0x010305) & 0xFFFFFF));
    return p;
}

struct FormatCase {
    const char* name;
    TestDib dib;
};

TEST(CursorFileTest, EveryDibFormatDecodesWithItsMaskAndHotSpot) {
    using Value = std::function<uint32_t(int, int)>;
    const auto checker = [](int x, int y) { return (x + y) % 2 == 0; };
    const auto corner = [](int x, int y) { return x == 0 && y == 0; };
    // The x / 2 term keeps this pattern apart from the checker mask. Where the mask is set, x + y
    // is even and the value is (x / 2) % 2, so both black and white occur there, covering
    // transparent and inverted pixels.
    const Value mono = [](int x, int y) { return static_cast<uint32_t>((x + y + x / 2) % 2); };
    const Value nibble = [](int x, int y) { return static_cast<uint32_t>((x + 3 * y) % 16); };
    const Value byte = [](int x, int y) { return static_cast<uint32_t>(x * 10 + y); };
    const Value rgb = [](int x, int y) { return static_cast<uint32_t>((x * 40) << 16 | (y * 80) << 8 | 200); };
    // The alpha runs from 5 at x = 0 to 205 at x = 4 and is never zero, so the parser must ignore
    // the checker mask given with it.
    const Value argb = [](int x, int y) { return static_cast<uint32_t>((x * 50 + 5) << 24 | y << 8 | x); };
    const Value noAlpha = [](int x, int y) { return static_cast<uint32_t>(x << 16 | y); };
    // Widths of 5 and 7 leave partly filled bytes or padding in the packed rows, which widths of 8
    // or 32 would not show.
    const FormatCase cases[] = {
        {"1 bpp", {5, 3, 1, {0x000000, 0xFFFFFF}, mono, checker}},
        {"4 bpp", {5, 3, 4, Palette(16), nibble, corner}},
        {"8 bpp", {7, 4, 8, Palette(256), byte, corner}},
        {"24 bpp", {5, 3, 24, {}, rgb, checker}},
        {"32 bpp with alpha", {5, 3, 32, {}, argb, checker}},
        {"32 bpp without alpha", {5, 3, 32, {}, noAlpha, checker}},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = MakeCursorFile({{c.dib.width, c.dib.height, 2, 1, MakeDib(c.dib)}});
        plat::CursorImage image;
        ASSERT_TRUE(plat::ParseCursorFile(file.data(), file.size(), image));
        ASSERT_EQ(image.width, c.dib.width);
        ASSERT_EQ(image.height, c.dib.height);
        EXPECT_EQ(image.hotX, 2);
        EXPECT_EQ(image.hotY, 1);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                EXPECT_EQ(image.pixels[static_cast<size_t>(y) * image.width + x], c.dib.Expected(x, y))
                    << "at " << x << "," << y;
    }
}

TEST(CursorFileTest, APngEntryKeepsItsStraightAlpha) {
    // Half-transparent red must stay 0x80FF0000; premultiplied it would come back as 0x80800000.
    // Even a fully transparent or almost transparent pixel has to match exactly.
    const std::vector<uint32_t> argb = {0xFF102030, 0x80FF0000, 0x00000000, 0x4000FF00, 0xFFFFFFFF, 0x01020304};
    const Bytes file = MakeCursorFile({{3, 2, 1, 1, MakePng(3, 2, argb)}});
    plat::CursorImage image;
    ASSERT_TRUE(plat::ParseCursorFile(file.data(), file.size(), image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.hotX, 1);
    EXPECT_THAT(image.pixels, ::testing::ElementsAreArray(argb));
}

TEST(CursorFileTest, TheEntryNearest32x32WinsAndABrokenOneGivesWayToTheNext) {
    // Each entry has its own width and colour, so the result shows which one was taken. The best
    // match stands third, so neither the first nor the last entry wins by position.
    const Bytes file = MakeCursorFile({{16, 16, 0, 0, MakeDib(Solid(16, 0x111111))},
                                       {48, 48, 0, 0, MakeDib(Solid(48, 0x444444))},
                                       {32, 32, 9, 9, MakeDib(Solid(32, 0x333333))},
                                       {256, 256, 0, 0, MakeDib(Solid(8, 0x999999))}});
    plat::CursorImage image;
    ASSERT_TRUE(plat::ParseCursorFile(file.data(), file.size(), image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.pixels[0], 0xFF333333u);

    Bytes broken = MakeDib(Solid(32, 0x333333));
    // Byte 14 is the low byte of the bit count, after the header size (4), width (4), height (4)
    // and planes (2).
    broken[14] = 16;  // 16 bits per pixel is not a cursor format
    const Bytes fallback = MakeCursorFile({{32, 32, 0, 0, broken},
                                           {16, 16, 0, 0, MakeDib(Solid(16, 0x111111))},
                                           {48, 48, 0, 0, MakeDib(Solid(48, 0x444444))}});
    ASSERT_TRUE(plat::ParseCursorFile(fallback.data(), fallback.size(), image));
    // 16 and 48 are equally far from 32; the smaller, which also stands first in the file, is
    // expected.
    EXPECT_EQ(image.width, 16);
}

TEST(CursorFileTest, AHotSpotOutsideTheImageIsKeptInside) {
    // On a 4x4 image the last valid position is 3, so both 40 and 7 become 3.
    const Bytes file = MakeCursorFile({{4, 4, 40, 7, MakeDib(Solid(4, 0xABCDEF))}});
    plat::CursorImage image;
    ASSERT_TRUE(plat::ParseCursorFile(file.data(), file.size(), image));
    EXPECT_EQ(image.hotX, 3);
    EXPECT_EQ(image.hotY, 3);
}

// Cuts the end off the file's only entry, keeping the directory consistent.
void Shorten(Bytes& file, size_t bytes) {
    file.resize(file.size() - bytes);
    // The size field lies 8 bytes into the directory record. Without this update the file would be
    // refused for an entry that is too long, and the check on the bitmap itself would not be
    // reached.
    const uint32_t size = static_cast<uint32_t>(file.size() - (6 + 16));
    for (int i = 0; i < 4; ++i) file[6 + 8 + i] = static_cast<uint8_t>(size >> (8 * i));
}

struct BrokenCase {
    const char* name;
    std::function<void(Bytes&)> damage;
};

TEST(CursorFileTest, BrokenFilesAreRefusedWithoutTouchingTheResult) {
    const TestDib eight{8, 8, 8, Palette(256), [](int x, int) { return static_cast<uint32_t>(x); },
                        [](int, int) { return false; }};
    const Bytes good = MakeCursorFile({{8, 8, 0, 0, MakeDib(eight)}});
    constexpr size_t dib = 6 + 16;
    // Each case damages one thing in a file of 1182 bytes: 22 of header and directory, 40 of DIB
    // header, 1024 of palette, 64 of colour and 32 of mask. 200 entries would need 3206 bytes for
    // the directory alone. Cutting 40 bytes removes the mask and one colour row, cutting 4 removes
    // one mask row. Setting the second width byte to 2 makes the width 520.
    const BrokenCase cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"icon, not cursor", [](Bytes& b) { b[2] = 1; }},
        {"no entries", [](Bytes& b) { b[4] = 0; }},
        {"more entries than bytes", [](Bytes& b) { b[4] = 200; }},
        {"entry beyond the file", [](Bytes& b) { b[6 + 12] = 0xFF; b[6 + 13] = 0xFF; }},
        {"entry longer than the file", [](Bytes& b) { b[6 + 10] = 0x10; }},
        {"colour bitmap cut short", [](Bytes& b) { Shorten(b, 8 * 4 + 8); }},
        {"mask cut short", [](Bytes& b) { Shorten(b, 4); }},
        {"compressed", [](Bytes& b) { b[dib + 16] = 1; }},
        {"two planes", [](Bytes& b) { b[dib + 12] = 2; }},
        {"zero width", [](Bytes& b) { b[dib + 4] = 0; }},
        {"wider than 256", [](Bytes& b) { b[dib + 5] = 2; }},
        {"header larger than the entry", [](Bytes& b) { b[dib + 1] = 0x40; }},
        {"PNG signature over garbage", [](Bytes& b) { std::memcpy(&b[dib], "\x89PNG\r\n\x1a\n", 8); }},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = good;
        c.damage(file);
        plat::CursorImage image;
        // A marker value: a refused file must leave the caller's image as it was.
        image.width = 77;
        EXPECT_FALSE(plat::ParseCursorFile(file.data(), file.size(), image));
        EXPECT_EQ(image.width, 77);
    }
}

// Runs the loader on the headless backend, so no display is needed, and resets the window layer on
// both sides so that no cursor carries over between tests.
class CursorLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::UseHeadlessWindowBackend();
        plat::ResetWindowLayer();
        folder_ = std::filesystem::path(ZV_TEST_SCRATCH) / "Cursors";
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { plat::ResetWindowLayer(); }

    std::string Write(const char* name, const Bytes& bytes) {
        const std::filesystem::path path = folder_ / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    std::filesystem::path folder_;
};

TEST_F(CursorLoadTest, ACursorFileBecomesAHandleThatCanBeSet) {
    std::string path = Write("Standard.cur", MakeCursorFile({{32, 32, 3, 4, MakeDib(Solid(32, 0x123456))}}));
    for (char& c : path)
        if (c == '/') c = '\\';  // the game's own separators
    const HCURSOR cursor = LoadCursorFromFileA(path.c_str());
    ASSERT_NE(cursor, nullptr);
    SetCursor(cursor);
    EXPECT_EQ(plat::headless::DescribeCursor().shape, cursor);
    EXPECT_NE(LoadCursorFromFileA(path.c_str()), cursor);  // each load is a cursor of its own
}

TEST_F(CursorLoadTest, MissingOrBrokenFilesGiveNoCursor) {
    EXPECT_EQ(LoadCursorFromFileA((folder_ / "Missing.cur").string().c_str()), nullptr);
    // The header announces one cursor, but only 2 of the 16 bytes of its directory record follow.
    const std::string broken = Write("Broken.cur", Bytes{0, 0, 2, 0, 1, 0, 9, 9});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadCursorFromFileA(broken.c_str()), nullptr);
    // The message must name the file, so that a missing cursor can be traced to it.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Broken.cur"), std::string::npos);
    EXPECT_EQ(LoadCursorFromFileA(nullptr), nullptr);
}

} // namespace
