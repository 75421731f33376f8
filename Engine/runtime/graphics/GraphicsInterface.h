#pragma once
// The engine's graphics device: the calls through which the shell opens a display mode and runs
// its frames, the Canvas submits its batches, bitmaps lock their device textures and screens are
// captured. Every operation does nothing here, so a plain GraphicsInterface is a working null
// device; the real renderer derives from it.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/Exception.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"

#include <cstdint>

class GameAppBase;
class Material;
class Bitmap;
class Image;

namespace Zorvat {

// Thrown for the renderer's index-buffer failures; caught like any Exception.
class GraphicsDeviceException : public Exception {
public:
    explicit GraphicsDeviceException(const char* message) : Exception(message) {}
};

} // namespace Zorvat

struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
};

struct DriverInfo {
    String name;
    String description;
    String driverVersion;
    uint32_t textureMemoryMB = 0;
};

// Shader versions are the low 16 bits of the version tokens: major in the high byte.
struct DeviceCaps {
    int32_t maxTextureWidth = 0;
    int32_t maxTextureHeight = 0;
    int32_t maxSimultaneousTextures = 0;
    int32_t pixelShaderVersion = 0;
    int32_t vertexShaderVersion = 0;
};

// One textured quad. Corners run top-left, bottom-left, bottom-right, top-right of the source
// rectangle (drawn as triangles 0-1-2 and 2-3-0); texels are image pixels, not normalised.
struct QuadRecord {
    Vector2 corners[4];
    Vector2 texels[4];
    Color32 color;        // multiplies the texture; alpha is opacity or the crossfade factor
    Color32 effectColor;  // used only while a colour effect is set
};

struct QuadRecordEx {
    Vector2 corners[4];
    Vector2 texels0[4];
    Vector2 texels1[4];
    Color32 color;
    Color32 effectColor;
};

struct LineRecord {
    Vector2 from;
    Vector2 to;
    Color32 fromColor;
    Color32 toColor;
};

// Blend modes of SetBlendMode.
enum BlendMode {
    BLEND_NONE = 0,
    BLEND_ALPHA = 1,
    BLEND_ADDITIVE = 2,
    BLEND_MULTIPLY = 3,
};

// Colour-effect codes of SetColorEffect; the grayscale bit combines with the first three.
enum ColorEffect {
    COLOR_EFFECT_NONE = 0,
    COLOR_EFFECT_BLEND = 1,
    COLOR_EFFECT_ADD = 2,
    COLOR_EFFECT_MULTIPLY = 4,
    COLOR_EFFECT_GRAYSCALE = 0x8000,
};

// Alpha-test functions of SetAlphaTest: a pixel is drawn when its alpha compares so.
enum AlphaTestFunction {
    ALPHA_TEST_OFF = 0,
    ALPHA_TEST_EQUAL = 1,
    ALPHA_TEST_NOT_EQUAL = 2,
    ALPHA_TEST_LESS = 3,
    ALPHA_TEST_LESS_EQUAL = 4,
    ALPHA_TEST_GREATER = 5,
    ALPHA_TEST_GREATER_EQUAL = 6,
};

class GraphicsInterface {
public:
    explicit GraphicsInterface(GameAppBase* application) : app(application) {}
    GraphicsInterface(const GraphicsInterface&) = delete;
    GraphicsInterface& operator=(const GraphicsInterface&) = delete;

    virtual ~GraphicsInterface() = default;
    virtual void GetDriverInfo(DriverInfo& /*out*/) {}
    virtual void GetCaps(DeviceCaps& /*out*/) {}
    // Opens or resets the device for the size; may set windowed when no full-screen mode fits.
    virtual void SetMode(int /*width*/, int /*height*/, bool& /*windowed*/) {}
    virtual void ReleaseTextures() {}
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    virtual void Present() {}
    virtual void Clear(Color32 /*color*/) {}
    virtual void SetAlphaTest(int /*function*/, int /*reference*/) {}
    virtual void SetBlendMode(int /*mode*/) {}
    virtual void SetColorEffect(int /*code*/) {}
    virtual void SetMaskTexture(Material* /*texture*/) {}
    // A null texture draws untextured quads.
    virtual void DrawQuads(Material* /*texture*/, int /*count*/, const QuadRecord* /*quads*/) {}
    // mode 0 crossfades the two textures, 1 masks texture0 by texture1's alpha.
    virtual void DrawQuadsEx(int /*mode*/, Material* /*texture0*/, Material* /*texture1*/, int /*count*/,
                             const QuadRecordEx* /*quads*/)
    {
    }
    virtual void DrawLines(int /*count*/, const LineRecord* /*lines*/) {}
    // Captures `source` of the render target scaled to `size` (x = width, y = height).
    virtual void ReadBackBuffer(Image& /*out*/, const IntRect& /*source*/, const IntPoint& /*size*/) {}
    virtual void WriteBackBuffer(Image& /*image*/, const IntRect& /*sourceEdges*/, const IntRect& /*target*/) {}
    virtual void* LockTexture(Bitmap* /*bitmap*/, int* /*pitch*/) { return nullptr; }
    virtual void UnlockTexture(Bitmap* /*bitmap*/) {}

    GameAppBase* GetApp() const { return app; }
    const Array<DisplayMode>& GetModes() const { return modes; }

protected:
    GameAppBase* app;
    Array<DisplayMode> modes;
};
