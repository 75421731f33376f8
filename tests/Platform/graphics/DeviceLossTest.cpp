// Device loss and reset as the renderer meets them: lost while the cause lasts,
// then waiting for a reset, and resets refused while resources are still held.

#include "GraphicsTestSupport.h"

namespace gfxtest {
namespace {

class DeviceLossTest : public RecordingTest {
protected:
    // The parameters are built anew for each call, since Direct3D may write to the structure it is
    // given.
    HRESULT ResetTo(UINT w, UINT h)
    {
        D3DPRESENT_PARAMETERS p = WindowedParams(w, h, D3DFMT_X8R8G8B8);
        return device->Reset(&p);
    }
    HRESULT Present() { return device->Present(nullptr, nullptr, nullptr, nullptr); }
};

TEST_F(DeviceLossTest, LossWithoutLastingCauseWaitsForAReset)
{
    ASSERT_EQ(device->TestCooperativeLevel(), D3D_OK);
    // A loss that is over at once, so the device skips DEVICELOST in TestCooperativeLevel and asks
    // for the reset straight away.
    plat::LoseDevicesNow();
    EXPECT_EQ(Present(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Drawing calls go on quietly while lost.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0), D3D_OK);
    EXPECT_EQ(ResetTo(640, 480), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(Present(), D3D_OK);
}

TEST_F(DeviceLossTest, ResetFailsWhileTheCauseLasts)
{
    plat::SetDeviceLossCause(true);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(Present(), D3DERR_DEVICELOST);
    EXPECT_EQ(ResetTo(640, 480), D3DERR_DEVICELOST);
    plat::SetDeviceLossCause(false);
    // The end of the cause does not bring the device back by itself; it only makes a reset
    // possible.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(ResetTo(640, 480), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

TEST_F(DeviceLossTest, HeldDefaultPoolBufferOrRenderTargetBlocksTheReset)
{
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(256, D3DUSAGE_DYNAMIC, kQuadFvf, D3DPOOL_DEFAULT, &vb), D3D_OK);
    device->SetStreamSource(0, vb, 32);
    EXPECT_EQ(ResetTo(640, 480), D3DERR_INVALIDCALL);
    // The device was not lost before: the refused reset itself leaves it waiting for one that
    // succeeds.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    vb->Release(); // still bound as the stream source: the device's own hold does not count
    EXPECT_EQ(ResetTo(640, 480), D3D_OK);

    IDirect3DSurface8* target = nullptr;
    // The reference to the back buffer's surface counts like a held resource, although the test
    // did not create it.
    ASSERT_EQ(device->GetRenderTarget(&target), D3D_OK);
    EXPECT_EQ(ResetTo(640, 480), D3DERR_INVALIDCALL);
    target->Release();
    EXPECT_EQ(ResetTo(640, 480), D3D_OK);
}

TEST_F(DeviceLossTest, InjectedResetFailuresAreWaitedOut)
{
    // Two resets fail, so the first call and the first turn of the loop use them up and the third
    // attempt succeeds. The limit of 5 keeps a device that never recovers from looping forever.
    plat::InjectGraphicsFault(plat::GraphicsFault::Reset, 2, D3DERR_DRIVERINTERNALERROR);
    // The renderer's recovery: on failure poll until DEVICENOTRESET, then try once more.
    int attempts = 1;
    HRESULT hr = ResetTo(640, 480);
    while (FAILED(hr) && attempts < 5) {
        EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        hr = ResetTo(640, 480);
        ++attempts;
    }
    EXPECT_EQ(hr, D3D_OK);
    EXPECT_EQ(attempts, 3);
}

TEST_F(DeviceLossTest, ResetRestoresDefaultsAndKeepsManagedTextures)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    // Left bound and unreleased on purpose: a managed texture, unlike the default-pool buffer
    // above, does not stand in the way of a reset.
    device->SetTexture(0, texture);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    ASSERT_EQ(ResetTo(320, 200), D3D_OK);
    // Starts as 1, so that the FALSE below must have been written by GetRenderState.
    DWORD value = 1;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(FALSE));
    device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));
    D3DSURFACE_DESC desc;
    EXPECT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    IDirect3DSurface8* target = nullptr;
    ASSERT_EQ(device->GetRenderTarget(&target), D3D_OK);
    target->GetDesc(&desc);
    // The back buffer has taken the size given to the reset, not the one it had before.
    EXPECT_EQ(desc.Width, 320u);
    EXPECT_EQ(desc.Height, 200u);
    target->Release();
    texture->Release();
}

TEST_F(DeviceLossTest, ResourcesOutliveTheirDevice)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    device->Release();
    // The test has given up its reference, so the fixture must not be left with a pointer to a
    // device that may be gone.
    device = nullptr;
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    // A count of 0 shows that nothing else still holds the texture.
    EXPECT_EQ(texture->Release(), 0u);
}

} // namespace
} // namespace gfxtest
