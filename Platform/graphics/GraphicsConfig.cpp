/*
 * Builds the default graphics configuration and holds the one live copy that callers read and
 * change in place. MakeDefaultConfig joins the default caps and mode list into a single adapter, a
 * function-local static keeps the result, and the reset overwrites it and clears the layer's other
 * state.
 */
#include "Platform/graphics/GraphicsConfig.h"

#include "Platform/graphics/CallLog.h"
#include "Platform/graphics/FaultTable.h"

namespace plat {
namespace {

GraphicsConfig MakeDefaultConfig()
{
    GraphicsConfig config;
    config.adapters.emplace_back();
    config.adapters[0].caps = DefaultGraphicsCaps();
    config.adapters[0].modes = DefaultDisplayModes();
    return config;
}

GraphicsConfig& Config()
{
    static GraphicsConfig config = MakeDefaultConfig();
    return config;
}

} // namespace

D3DCAPS8 DefaultGraphicsCaps()
{
    D3DCAPS8 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps.TextureCaps = D3DPTEXTURECAPS_MIPMAP;
    caps.MaxTextureWidth = 4096;
    caps.MaxTextureHeight = 4096;
    caps.MaxTextureBlendStages = D3DMAX_TEXTURESTAGES;
    caps.MaxSimultaneousTextures = D3DMAX_TEXTURESTAGES;
    caps.VertexShaderVersion = D3DVS_VERSION(1, 1);
    caps.PixelShaderVersion = D3DPS_VERSION(1, 1);
    return caps;
}

std::vector<D3DDISPLAYMODE> DefaultDisplayModes()
{
    static const UINT sizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1280, 720},
                                    {1280, 1024}, {1600, 900},  {1920, 1080}};
    std::vector<D3DDISPLAYMODE> modes;
    // The format is the outer loop, so modes 0 to 6 are X8R8G8B8 and modes 7 to 13 repeat the
    // sizes in R5G6B5.
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        for (const auto& size : sizes)
            modes.push_back({size[0], size[1], 60, format});
    return modes;
}

GraphicsConfig& GetGraphicsConfig() { return Config(); }

void ResetGraphicsConfig()
{
    // Assigning into the static keeps references to the configuration valid, but not references to
    // an adapter or its mode list.
    Config() = MakeDefaultConfig();
    gfx::ResetFaults();
    gfx::ResetLossState();
    gfx::ClearCallLog();
    gfx::RestartObjectIds();
}

} // namespace plat
