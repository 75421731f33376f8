#pragma once
// The Direct3D 8 renderer behind GraphicsD3D8: the Direct3D object and the chosen adapter, the
// device with its display mode, letterboxing, frames, loss and reset, the texture cache, the
// cached render and texture-stage states, the pixel shaders and the three dynamic buffers the
// batches are drawn from. Main thread only.
//
// The fields are the renderer's working state; they stay open so that the device's own tests
// can see what a call did to it.

#include "Engine/foundation/Color.h"
#include "Engine/foundation/Rect.h"
#include "Engine/runtime/graphics/CachedTexture.h"
#include "Engine/runtime/graphics/DynamicBuffer.h"
#include "Engine/runtime/graphics/PixelShaders.h"
#include "Engine/runtime/graphics/RenderStates.h"
#include "Engine/runtime/resources/ResourceBase.h"
#include "Platform/graphics/D3D8.h"

#include <cstdint>

class Bitmap;
class GameAppBase;
class GraphicsD3D8;
class Image;
class Material;
struct DriverInfo;
struct LineRecord;
struct QuadRecord;
struct QuadRecordEx;

struct AdapterInfo {
    uint32_t index = 0;
    D3DDISPLAYMODE desktopMode{};
    char description[512] = {};
    char driver[512] = {};
    char driverVersion[512] = {}; // "%i.%i.%i.%i", most significant part first
    D3DCAPS8 halCaps{};
};

// What one texture stage holds on the device.
struct TextureStageCache {
    IDirect3DBaseTexture8* texture = nullptr;
    TextureStageWord word = 0;
};

class GraphicsD3D8Impl : public ResourceListener {
public:
    static constexpr int kBucketCount = 4096;
    static constexpr int kMaxStages = 8;
    // How long a reset waits in all for a lost device to become ready again.
    static constexpr DWORD kResetWaitMs = 3000;
    static constexpr const char* kNoHardwareMessage = "No DirectX 8 rendering hardware were found on your computer.";

    // Creates the Direct3D object and chooses the adapter; no device until SetMode.
    explicit GraphicsD3D8Impl(GraphicsD3D8* owner);
    GraphicsD3D8Impl(const GraphicsD3D8Impl&) = delete;
    GraphicsD3D8Impl& operator=(const GraphicsD3D8Impl&) = delete;

    // The texture cache hears of its resources through these.
    void OnResourceDestroyed(ResourceBase* resource) override;
    void OnResourceReload(ResourceBase* resource) override;
    void OnResourceUnload(ResourceBase* resource) override;
    // Releases textures, buffers, shaders, the device and the Direct3D object.
    virtual ~GraphicsD3D8Impl();

    GameAppBase* App() const;
    // Draws go to the device only while it exists and is not lost.
    bool CanDraw() const { return device && !deviceLost; }

    // The Direct3D object and the adapter.
    void CreateD3DObject();
    bool ReadAdapterInfo(UINT index, AdapterInfo& out);
    bool HasDisplayMode(int width, int height) const;
    void GetDriverInfo(DriverInfo& out) const;

    // Display modes and frames.
    void SetMode(int width, int height, bool& windowed);
    void PlaceWindow(HWND window, int width, int height, bool windowed);
    void BeginFrame();
    void EndFrame();
    void Present();
    void Clear(Color32 color);
    void ResetDevice();

    // Screen captures.
    void ReadBackBuffer(Image& out, const IntRect& source, const IntPoint& size);
    void WriteBackBuffer(Image& image, const IntRect& sourceEdges, const IntRect& target);

    // The texture cache.
    CachedTexture* LoadMaterial(Material* resource);
    CachedTexture* FindOrLoadTexture(Material* resource);
    // The entry in the resource's bucket, or null.
    CachedTexture* FindTexture(const ResourceBase* resource) const;
    // Puts the entry at the head of its resource's bucket.
    void LinkTexture(CachedTexture* entry);
    D3DFORMAT ChooseTextureFormat(D3DFORMAT wanted);
    void ReleaseTextures();
    void* LockTexture(Bitmap* bitmap, int* pitch);
    void UnlockTexture(Bitmap* bitmap);
    static int BucketOf(const void* resource) { return static_cast<int>(reinterpret_cast<uintptr_t>(resource) & 0xFFF); }

    // State settings of the interface.
    void SetAlphaTest(int function, int reference);
    void SetBlendMode(int mode);
    void SetColorEffect(int code);
    void SetMaskTexture(Material* texture);

    // Device states through their caches.
    void SetDefaultStates();
    void ApplyRenderState(RenderStateWord word);
    void ApplyStageState(int stage, TextureStageWord word);
    void DisableStage(int stage);
    void SetStageTexture(int stage, IDirect3DBaseTexture8* texture);
    void SetVertexFormat(DWORD format);
    void SetStream(const DynamicVertexBuffer& vertices);
    void BindQuadTexture(Material* texture);
    // Returns texture 1's entry (null when it has none).
    CachedTexture* BindTwoTextures(int mode, Material* texture0, Material* texture1);
    void BindNoTexture();

    // Buffers, shaders and batches.
    void CreateBuffers();
    void ReleaseBuffers();
    DWORD CompilePixelShader(const char* text);
    void DrawQuads(Material* texture, int count, const QuadRecord* quads);
    void DrawQuadsEx(int mode, Material* texture0, Material* texture1, int count, const QuadRecordEx* quads);
    void DrawLines(int count, const LineRecord* lines);

    GraphicsD3D8* owner;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    AdapterInfo adapter;
    D3DCAPS8 caps{};
    D3DPRESENT_PARAMETERS presentParams{};
    D3DFORMAT displayFormat = D3DFMT_UNKNOWN;
    bool deviceLost = false;
    // The back-buffer area drawn into and presented; drawing coordinates run up to it.
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    // Letterboxed full screen on newer Windows: drawing is scaled at vertex submission instead
    // of stretched when presenting.
    bool vistaBlitHack = false;
    float vertexScaleX = 1.0f;
    float vertexScaleY = 1.0f;

    // Texture cache: chains by the low 12 bits of the resource's address.
    CachedTexture* buckets[kBucketCount] = {};
    // Level-0 bytes of every device texture of the program.
    static int32_t totalTextureBytes;

    DWORD shaders[PixelShaderCount] = {};
    TextureStageCache stages[kMaxStages];
    int32_t blendMode = 1;
    int32_t colorEffect = 0;
    Material* maskTexture = nullptr;
    CachedTexture* currentEntry = nullptr;
    Material* currentTexture = nullptr;
    RenderStateWord appliedRenderState = 0;
    RenderStateWord alphaTestState = 0; // alpha reference and function bits only
    DWORD vertexFormat = 0;
    IDirect3DVertexBuffer8* streamBuffer = nullptr; // what stream 0 holds
    // The next quad binding runs even for the texture already bound.
    bool stateDirty = true;
    DynamicIndexBuffer indexBuffer;
    DynamicVertexBuffer quadVertices{kQuadVertexFormat, sizeof(QuadVertex), 4096};
    DynamicVertexBuffer quadVerticesEx{kQuadVertexExFormat, sizeof(QuadVertexEx), 64};

private:
    void StartPresentParams(int width, int height);
    bool SetUpFullScreen(int width, int height);
    void Letterbox(int width, int height);
    void ChooseWindowedFormats();
    void SetWindowStyle(HWND window, bool windowed);
    void CreateDevice(HWND window);
    bool WaitUntilResettable();
    DWORD ApplyColorEffect(CachedTexture& entry);
    // The factors of vertex positions: the blitting hack's scales, else 1.
    float DrawingScaleX() const { return vistaBlitHack ? vertexScaleX : 1.0f; }
    float DrawingScaleY() const { return vistaBlitHack ? vertexScaleY : 1.0f; }
    void ApplyBlendCode(RenderStateWord code);
    void ApplyAlphaFunction(RenderStateWord function);
    // The entry of a resource that has a listener, or null.
    CachedTexture* ListenedEntry(const ResourceBase* resource) const;
    // Forgets the current quad binding when it is the entry's.
    void ForgetBinding(const CachedTexture* entry);
};
