/*
 * Passes device operations on to a Direct3D 8 renderer that it creates and owns. Its own work is
 * small: it lists the screen sizes the chosen adapter offers and reduces the renderer's
 * capabilities to a few integers. The renderer has to be created first, because the list is read
 * through its Direct3D object and adapter index.
 */
#include "Engine/runtime/graphics/GraphicsD3D8.h"

#include "Engine/runtime/graphics/GraphicsD3D8Impl.h"

GraphicsD3D8::GraphicsD3D8(GameAppBase* application) : GraphicsInterface(application)
{
    // The destructor does not run for an object whose constructor throws, so a renderer already
    // made must be deleted here when listing the modes fails. If creating it failed, impl is still
    // null and the delete does nothing.
    try {
        impl = new GraphicsD3D8Impl(this);
        FillModeList();
    } catch (...) {
        delete impl;
        impl = nullptr;
        throw;
    }
}

GraphicsD3D8::~GraphicsD3D8()
{
    delete impl;
}

void GraphicsD3D8::FillModeList()
{
    // Clearing first lets the list be rebuilt without keeping old entries.
    modes.Clear();
    IDirect3D8* d3d = impl->d3d;
    if (!d3d)
        return;
    const UINT adapter = impl->adapter.index;
    const UINT count = d3d->GetAdapterModeCount(adapter);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode{};
        // A mode that cannot be read is left out; the rest are still listed.
        if (FAILED(d3d->EnumAdapterModes(adapter, i, &mode)))
            continue;
        // The adapter reports a size once for each refresh rate, so 800x600 at 60 and at 75 Hz
        // arrives twice but is added once. Checking against the list built so far keeps the
        // adapter's order.
        bool listed = false;
        for (const DisplayMode& known : modes)
            listed = listed || (known.width == static_cast<int32_t>(mode.Width) &&
                                known.height == static_cast<int32_t>(mode.Height));
        if (!listed)
            modes.Add(DisplayMode{static_cast<int32_t>(mode.Width), static_cast<int32_t>(mode.Height)});
    }
}

void GraphicsD3D8::GetDriverInfo(DriverInfo& out)
{
    impl->GetDriverInfo(out);
}

void GraphicsD3D8::GetCaps(DeviceCaps& out)
{
    // The renderer's caps start zeroed, so these values are 0 until the caps have been filled.
    const D3DCAPS8& caps = impl->caps;
    out.maxTextureWidth = static_cast<int32_t>(caps.MaxTextureWidth);
    out.maxTextureHeight = static_cast<int32_t>(caps.MaxTextureHeight);
    out.maxSimultaneousTextures = static_cast<int32_t>(caps.MaxSimultaneousTextures);
    // The low 16 bits hold the major and minor version, one byte each; the high half is a marker
    // for the shader kind. Pixel shader 1.4 is 0xFFFF0104 and gives 0x0104, which is 260.
    out.pixelShaderVersion = static_cast<int32_t>(caps.PixelShaderVersion & 0xFFFF);
    out.vertexShaderVersion = static_cast<int32_t>(caps.VertexShaderVersion & 0xFFFF);
}

void GraphicsD3D8::SetMode(int width, int height, bool& windowed)
{
    // windowed is passed by reference, so a change the renderer makes to it reaches the caller.
    impl->SetMode(width, height, windowed);
}

void GraphicsD3D8::ReleaseTextures()
{
    impl->ReleaseTextures();
}

void GraphicsD3D8::BeginFrame()
{
    impl->BeginFrame();
}

void GraphicsD3D8::EndFrame()
{
    impl->EndFrame();
}

void GraphicsD3D8::Present()
{
    impl->Present();
}

void GraphicsD3D8::Clear(Color32 color)
{
    impl->Clear(color);
}

void GraphicsD3D8::SetAlphaTest(int function, int reference)
{
    impl->SetAlphaTest(function, reference);
}

void GraphicsD3D8::SetBlendMode(int mode)
{
    impl->SetBlendMode(mode);
}

void GraphicsD3D8::SetColorEffect(int code)
{
    impl->SetColorEffect(code);
}

void GraphicsD3D8::SetMaskTexture(Material* texture)
{
    impl->SetMaskTexture(texture);
}

void GraphicsD3D8::DrawQuads(Material* texture, int count, const QuadRecord* quads)
{
    impl->DrawQuads(texture, count, quads);
}

void GraphicsD3D8::DrawQuadsEx(int mode, Material* texture0, Material* texture1, int count,
                               const QuadRecordEx* quads)
{
    impl->DrawQuadsEx(mode, texture0, texture1, count, quads);
}

void GraphicsD3D8::DrawLines(int count, const LineRecord* lines)
{
    impl->DrawLines(count, lines);
}

void GraphicsD3D8::ReadBackBuffer(Image& out, const IntRect& source, const IntPoint& size)
{
    impl->ReadBackBuffer(out, source, size);
}

void GraphicsD3D8::WriteBackBuffer(Image& image, const IntRect& sourceEdges, const IntRect& target)
{
    impl->WriteBackBuffer(image, sourceEdges, target);
}

void* GraphicsD3D8::LockTexture(Bitmap* bitmap, int* pitch)
{
    return impl->LockTexture(bitmap, pitch);
}

void GraphicsD3D8::UnlockTexture(Bitmap* bitmap)
{
    impl->UnlockTexture(bitmap);
}
