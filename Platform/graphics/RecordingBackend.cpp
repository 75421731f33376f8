// The backend without GL: the device keeps the back buffer as bytes and logs the
// calls; nothing is drawn.

#include "Platform/graphics/DeviceBackend.h"

namespace plat::gfx {
namespace {

class RecordingBackend final : public DeviceBackend {
public:
    bool Start(const BackBufferSetup&) override { return true; }
    bool Restart(const BackBufferSetup&) override { return true; }
    bool RendersPixels() const override { return false; }
    DWORD MaxTextureSize() const override { return 16384; }
    void Clear(D3DCOLOR, const RECT*) override {}
    void Draw(const DeviceState&, const DrawCall&) override {}
    void Present(const RECT*) override {}
    void ReadBackBuffer(uint32_t*) override {}
    void ReleaseTexture(TextureImpl&) override {}
    void ReleaseBuffer(BufferCore&) override {}
    void BufferWritten(BufferCore&, bool, UINT, UINT, DWORD) override {}
    bool CreatePixelShader(PixelShaderRecord&) override { return true; }
    void DeletePixelShader(PixelShaderRecord&) override {}
};

} // namespace

std::unique_ptr<DeviceBackend> MakeRecordingBackend() { return std::make_unique<RecordingBackend>(); }

} // namespace plat::gfx
