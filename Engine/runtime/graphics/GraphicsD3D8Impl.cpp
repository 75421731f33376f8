// The renderer's life: the Direct3D object, the adapter choice, driver information and
// shutting down.

#include "Engine/runtime/graphics/GraphicsD3D8Impl.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/Log.h"
#include "Engine/runtime/graphics/GraphicsD3D8.h"

#include <cstdio>
#include <cstring>

int32_t GraphicsD3D8Impl::totalTextureBytes = 0;

namespace {

// Copies at most N - 1 characters and ends the text itself, so longer text is cut: "abcdef" into
// an array of 4 becomes "abc". The bounded length also keeps the read within the first N - 1
// characters of the source.
template <size_t N>
void CopyText(char (&out)[N], const char* text)
{
    const size_t length = strnlen(text, N - 1);
    std::memcpy(out, text, length);
    out[length] = 0;
}

// The adapter's identifier with its texts ended within their arrays, and the four 16-bit parts
// of its driver version, most significant first.
bool ReadIdentifier(IDirect3D8* d3d, UINT adapter, D3DADAPTER_IDENTIFIER8& identifier, int (&versionParts)[4])
{
    if (FAILED(d3d->GetAdapterIdentifier(adapter, 0, &identifier)))
        return false;
    // The texts are later printed with %s, which needs an end within the array.
    identifier.Description[sizeof identifier.Description - 1] = 0;
    identifier.Driver[sizeof identifier.Driver - 1] = 0;
    const uint64_t v = static_cast<uint64_t>(identifier.DriverVersion.QuadPart);
    // Shifts by 48, 32, 16 and 0 bits. 0x0006000E000A1234 gives 6, 14, 10 and 4660.
    for (int i = 0; i < 4; ++i)
        versionParts[i] = static_cast<int>((v >> (48 - 16 * i)) & 0xFFFF);
    return true;
}

// A later adapter replaces the chosen one only when it is better in all three respects.
bool Outclasses(const D3DCAPS8& candidate, const D3DCAPS8& chosen)
{
    // A tie in one respect keeps the adapter already chosen: more textures with the same shader
    // versions is not enough.
    return candidate.MaxSimultaneousTextures > chosen.MaxSimultaneousTextures &&
           candidate.VertexShaderVersion > chosen.VertexShaderVersion &&
           candidate.PixelShaderVersion > chosen.PixelShaderVersion;
}

} // namespace

GraphicsD3D8Impl::GraphicsD3D8Impl(GraphicsD3D8* ownerDevice) : owner(ownerDevice)
{
    // The destructor does not run when the constructor throws, so a Direct3D object created before
    // the adapter choice failed is released here.
    try {
        CreateD3DObject();
    } catch (Exception& e) {
        if (d3d)
            d3d->Release();
        d3d = nullptr;
        e.AddTrace("GraphicsD3D8Impl::ctor");
        throw;
    }
}

GraphicsD3D8Impl::~GraphicsD3D8Impl()
{
    Log("Unitializing Direct3D...\n");
    // Teardown runs in reverse order of creation: what the device made goes first, then the
    // device, then the Direct3D object.
    ReleaseTextures();
    ReleaseBuffers();
    if (device) {
        Log("  Destroying Direct3D device...\n");
        device->Release();
        device = nullptr;
    }
    if (d3d) {
        Log("  Destroying Direct3D object...\n");
        d3d->Release();
        d3d = nullptr;
    }
}

GameAppBase* GraphicsD3D8Impl::App() const
{
    return owner->GetApp();
}

void GraphicsD3D8Impl::CreateD3DObject()
{
    try {
        Log("Initializing Direct3D...\n");
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        if (!d3d)
            throw Exception("The Direct3D object could not be created due to an internal error.");
        const UINT count = d3d->GetAdapterCount();
        Log("  %i D3D adapters enumerated.\n", static_cast<int>(count));
        bool chosen = false;
        for (UINT i = 0; i < count; ++i) {
            AdapterInfo info;
            if (!ReadAdapterInfo(i, info))
                continue;
            // The first readable adapter is taken without a comparison, since the adapter field
            // holds no real caps yet. Later ones must beat the current choice, not the first.
            if (!chosen || Outclasses(info.halCaps, adapter.halCaps)) {
                // Copies the index along with the caps and texts; later mode and driver queries
                // use that index.
                adapter = info;
                chosen = true;
            }
        }
        // Reached when there are no adapters or when none of them could be read in full.
        if (!chosen)
            throw Exception(kNoHardwareMessage);
        Log("  Video adapter : %s\n", adapter.description);
        Log("  Driver : %s\n", adapter.driver);
        Log("  Driver version : %s\n", adapter.driverVersion);
        Log("\n");
    }
    ZV_CATCH_TRACE("GraphicsD3D8Impl::CreateD3DObject")
}

// Fills out step by step and gives up at the first failed query, so after false it may be partly
// filled and must not be used.
bool GraphicsD3D8Impl::ReadAdapterInfo(UINT index, AdapterInfo& out)
{
    out = AdapterInfo();
    out.index = index;
    D3DADAPTER_IDENTIFIER8 identifier{};
    int parts[4];
    if (FAILED(d3d->GetAdapterDisplayMode(index, &out.desktopMode)) || !ReadIdentifier(d3d, index, identifier, parts))
        return false;
    CopyText(out.description, identifier.Description);
    CopyText(out.driver, identifier.Driver);
    std::snprintf(out.driverVersion, sizeof out.driverVersion, "%i.%i.%i.%i", parts[0], parts[1], parts[2], parts[3]);
    // Hardware caps are required: an adapter that has a display mode and an identifier but no HAL
    // device is still passed over.
    if (FAILED(d3d->GetDeviceCaps(index, D3DDEVTYPE_HAL, &out.halCaps))) {
        Log("Failed getting HAL caps.");
        return false;
    }
    return true;
}

// Compares the size alone, so a match says nothing about refresh rate or pixel format. Modes that
// cannot be read are skipped, and without a Direct3D object the answer is false.
bool GraphicsD3D8Impl::HasDisplayMode(int width, int height) const
{
    if (!d3d)
        return false;
    const UINT count = d3d->GetAdapterModeCount(adapter.index);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode{};
        if (SUCCEEDED(d3d->EnumAdapterModes(adapter.index, i, &mode)) && static_cast<int>(mode.Width) == width &&
            static_cast<int>(mode.Height) == height)
            return true;
    }
    return false;
}

void GraphicsD3D8Impl::GetDriverInfo(DriverInfo& out) const
{
    // Set before the queries, so the name is there even when the adapter cannot be read; the other
    // members then keep what the caller had in them.
    out.name = "Direct3D 8";
    D3DADAPTER_IDENTIFIER8 identifier{};
    int parts[4];
    if (!d3d || !ReadIdentifier(d3d, adapter.index, identifier, parts))
        return;
    out.description = identifier.Description;
    out.driverVersion =
        FormatString("%s, version %i.%i.%i.%i", identifier.Driver, parts[0], parts[1], parts[2], parts[3]);
    // Shifting by 20 turns bytes into whole megabytes, rounding down: 67,000,000 bytes give 63.
    // Before a device exists the value is 0.
    out.textureMemoryMB = device ? device->GetAvailableTextureMem() >> 20 : 0;
}
