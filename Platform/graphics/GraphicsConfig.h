#pragma once
// Configuration, fault injection and test hooks of the graphics layer. Tests and
// tools set these up before Direct3DCreate8; the game itself never touches them.

#include "Platform/graphics/D3D8.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct SDL_Window;

namespace plat {

enum class GraphicsBackend {
    Automatic, // OpenGL when the device window is an SDL window, recording otherwise
    OpenGL,    // OpenGL only: creating a device without an SDL window fails
    Recording, // no GL at all: surfaces keep their bytes, every call is logged
};

struct FormatPair {
    D3DFORMAT display;
    D3DFORMAT backBuffer;
    bool operator==(const FormatPair&) const = default;
};

struct GraphicsAdapter {
    std::string description = "OpenGL 3.3 rendering device";
    std::string driver = "libGL.so.1";
    uint64_t driverVersion = 0x0003000300000000ull; // four 16-bit parts, most significant first
    D3DCAPS8 caps{};                                // filled by DefaultGraphicsCaps
    D3DDISPLAYMODE desktopMode{1920, 1080, 60, D3DFMT_X8R8G8B8};
    std::vector<D3DDISPLAYMODE> modes; // in enumeration order; DefaultDisplayModes
    bool failDisplayMode = false;      // GetAdapterDisplayMode fails
    bool failIdentifier = false;       // GetAdapterIdentifier fails
    bool failCaps = false;             // GetDeviceCaps (on the Direct3D object) fails
    std::vector<D3DFORMAT> rejectedTextureFormats;
    std::vector<FormatPair> rejectedFullScreenFormats;
    std::vector<FormatPair> rejectedWindowedFormats;
};

struct GraphicsConfig {
    GraphicsBackend backend = GraphicsBackend::Automatic;
    std::vector<GraphicsAdapter> adapters;
    // Adapter 0 takes its desktop mode and mode list from SDL's first display when
    // SDL's video subsystem is running at Direct3DCreate8.
    bool displayFromSdl = true;
    UINT textureMemory = 256u << 20;
    // Log calls on OpenGL devices too (recording devices always log).
    bool recordCalls = false;
    // False: devices check and answer every clear, draw and present as usual but neither render
    // nor log them, so the back buffer keeps what it had. Long game runs in tests turn it off
    // between the frames they read back; the game's own drawing runs either way.
    bool renderFrames = true;
};

D3DCAPS8 DefaultGraphicsCaps();
std::vector<D3DDISPLAYMODE> DefaultDisplayModes();

// The live configuration (one adapter with the defaults until changed).
GraphicsConfig& GetGraphicsConfig();
// Back to the defaults; also clears every fault, the loss cause, the test window and
// the call log, and restarts object numbering in the log.
void ResetGraphicsConfig();

enum class GraphicsFault {
    CreateDirect3D,       // Direct3DCreate8 returns null
    CreateDeviceHardware, // CreateDevice with D3DCREATE_HARDWARE_VERTEXPROCESSING (pure or not)
    CreateDeviceMixed,    // ... with D3DCREATE_MIXED_VERTEXPROCESSING
    CreateDeviceSoftware, // ... with D3DCREATE_SOFTWARE_VERTEXPROCESSING
    Reset,
    CreateTexture,
    CreateVertexBuffer,
    CreateIndexBuffer,
    CreateImageSurface,
    GetRenderTarget,
    LockVertexBuffer,     // Lock fails with the fault's code
    LockVertexBufferNull, // Lock succeeds but gives no pointer
    LockIndexBuffer,
    LockIndexBufferNull,
    LockRect,             // texture and surface LockRect
    CreatePixelShader,
    AssembleShader,
    LoadSurfaceFromMemory,
    LoadSurfaceFromSurface,
    FilterTexture,
    Count
};

// The next `times` calls (all of them when negative) after `skip` successful ones
// fail with `code`. A new injection replaces the fault's previous one.
void InjectGraphicsFault(GraphicsFault fault, int times = 1, HRESULT code = E_FAIL, int skip = 0);
void ClearGraphicsFaults();
// How many calls the fault has failed since it was injected.
int GraphicsFaultHits(GraphicsFault fault);

// While set, every device is lost: Present and TestCooperativeLevel answer
// D3DERR_DEVICELOST and Reset fails. Cleared, lost devices answer DEVICENOTRESET.
void SetDeviceLossCause(bool active);
// Loses every device now without a lasting cause (they answer DEVICENOTRESET).
void LoseDevicesNow();

// The SDL window (made with SDL_WINDOW_OPENGL) that CreateDevice uses when the window
// layer knows no SDL window for the handle. Null to stop. The window layer knows
// nothing of it, so a full-screen device leaves it as it is and counts as lost (the
// window is never active).
void SetTestSdlWindow(SDL_Window* window);

// Creates a hidden OpenGL-capable SDL window for the tests (SDL video must be running).
SDL_Window* CreateTestSdlWindow(int width, int height);

// The picture the player sees: while capture is on, every Present of an OpenGL
// device also reads back what it put in the window (ARGB, top row first, the
// window's drawable size). Turning capture on or off forgets the last frame.
struct PresentedFrame {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};
void CapturePresentedFrames(bool on);
const PresentedFrame& LastPresentedFrame();

// The call log: one line per call of the device, its resources and D3DX:
//   "Name(arg, ...)", then " -> tex3" for the object a call made, or " -> CODE" when
//   the call did not return D3D_OK ("EndScene() -> D3DERR_INVALIDCALL").
// Objects are named by kind and number ("tex1", "vb2", "ib3", "surf4", "ps1"), a
// texture level as "tex1[0]", the render target as "backbuffer", no object as
// "null". States by name without prefix ("SetRenderState(ALPHABLENDENABLE, 1)",
// "SetTextureStageState(0, COLOROP, 4)"), formats by name ("A8R8G8B8"), lock flags
// as names joined by '|' ("DISCARD|NOSYSLOCK", "0" for none), rectangles as
// "left,top,right,bottom" or "null", everything else as decimal numbers except
// usage, FVF and behaviour flags ("0x1C4") and colours ("0xFF000000").
const std::vector<std::string>& GraphicsCallLog();
void ClearGraphicsCallLog();
// Lines beginning with `prefix`.
size_t CountGraphicsCalls(std::string_view prefix);

} // namespace plat
