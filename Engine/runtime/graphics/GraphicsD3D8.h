#pragma once
// The engine's graphics device on Direct3D 8: a thin class that owns the renderer and hands
// each operation to it.

#include "Engine/runtime/graphics/GraphicsInterface.h"

class GraphicsD3D8Impl;

class GraphicsD3D8 : public GraphicsInterface {
public:
    // Creates the renderer (Direct3D object and adapter, no device yet) and lists the adapter's
    // resolutions. An exception of the renderer leaves the constructor.
    explicit GraphicsD3D8(GameAppBase* app);
    ~GraphicsD3D8() override;

    void GetDriverInfo(DriverInfo& out) override;
    // Meaningful once SetMode has run.
    void GetCaps(DeviceCaps& out) override;
    void SetMode(int width, int height, bool& windowed) override;
    void ReleaseTextures() override;
    void BeginFrame() override;
    void EndFrame() override;
    void Present() override;
    void Clear(Color32 color) override;
    void SetAlphaTest(int function, int reference) override;
    void SetBlendMode(int mode) override;
    void SetColorEffect(int code) override;
    void SetMaskTexture(Material* texture) override;
    void DrawQuads(Material* texture, int count, const QuadRecord* quads) override;
    void DrawQuadsEx(int mode, Material* texture0, Material* texture1, int count, const QuadRecordEx* quads) override;
    void DrawLines(int count, const LineRecord* lines) override;
    void ReadBackBuffer(Image& out, const IntRect& source, const IntPoint& size) override;
    void WriteBackBuffer(Image& image, const IntRect& sourceEdges, const IntRect& target) override;
    void* LockTexture(Bitmap* bitmap, int* pitch) override;
    void UnlockTexture(Bitmap* bitmap) override;

    // The distinct (width, height) pairs of the adapter's modes, in its order.
    void FillModeList();

    GraphicsD3D8Impl* GetImpl() const { return impl; }

private:
    GraphicsD3D8Impl* impl = nullptr;
};
