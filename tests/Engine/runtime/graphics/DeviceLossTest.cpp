// Frames, presenting, device loss and the reset that recovers from it, including the bounded
// wait for a device that never becomes ready.

#include "RendererTestSupport.h"

#include "Platform/system/WinTimer.h"

namespace rendertest {
namespace {

class DeviceLossTest : public RendererTest {
protected:
    // Leaves the device lost and noticed: the loss alone does not set deviceLost, it takes a
    // Present that meets it. The ASSERT ends this helper but not the calling test.
    void LoseOnPresent()
    {
        plat::LoseDevicesNow();
        device->Present();
        ASSERT_TRUE(Impl().deviceLost);
    }
};

TEST_F(DeviceLossTest, FrameBeginsAndEndsTheSceneAndPublishesTextureBytes)
{
    OpenWindowed();
    // Set by hand in place of real textures, so that the application must receive exactly this
    // number.
    GraphicsD3D8Impl::totalTextureBytes = 4096;
    device->BeginFrame();
    device->EndFrame();
    device->Present();
    EXPECT_EQ(Calls("BeginScene(").size(), 1u);
    EXPECT_EQ(Calls("EndScene(").size(), 1u);
    EXPECT_EQ(Calls("Present(").size(), 1u);
    EXPECT_EQ(app->GetTextureBytesInUse(), 4096u);
}

TEST_F(DeviceLossTest, EveryFrameStartsTheBuffersOverWithADiscard)
{
    OpenWindowed();
    const std::vector<QuadRecord> quads = ManyQuads(10);
    for (int frame = 0; frame < 2; ++frame) {
        device->BeginFrame();
        EXPECT_TRUE(Impl().indexBuffer.discardNext);
        EXPECT_TRUE(Impl().quadVertices.discardNext);
        EXPECT_TRUE(Impl().quadVerticesEx.discardNext);
        device->DrawQuads(nullptr, 10, quads.data());
        device->DrawQuads(nullptr, 10, quads.data());
        device->EndFrame();
    }
    // Per frame: the first lock of each buffer discards, the next one appends.
    const std::vector<std::string> locks = Calls("Lock(");
    // Two frames with two draws each, and every draw locks the index buffer and one vertex buffer:
    // 2 * 2 * 2 = 8.
    ASSERT_EQ(locks.size(), 8u);
    // Each frame makes four locks. Numbers 0 and 1 belong to its first draw and discard, 2 and 3
    // append to what that draw wrote; lock 4 is the next frame's first and discards again.
    for (size_t i = 0; i < locks.size(); ++i)
        EXPECT_NE(locks[i].find(i % 4 < 2 ? "NOSYSLOCK|DISCARD)" : "NOSYSLOCK|NOOVERWRITE)"), std::string::npos)
            << locks[i];
}

TEST_F(DeviceLossTest, PresentNoticesTheLossAndLogsItOnce)
{
    OpenWindowed();
    LoseOnPresent();
    // The device is already known to be lost here, so this second Present must not log the line
    // again.
    device->Present();
    EXPECT_EQ(LogText(), "Direct3D device lost.\n");
}

TEST_F(DeviceLossTest, NextFrameSetsTheModeAgainAndResets)
{
    OpenWindowed();
    LoseOnPresent();
    ClearLog();
    ClearCalls();
    device->BeginFrame();
    // Recovery goes through the application's window mode, once, and the mode change brings about
    // the single Reset counted below.
    EXPECT_EQ(app->setWindowedCalls, 1);
    EXPECT_FALSE(Impl().deviceLost);
    EXPECT_EQ(LogText(), "Reseting Direct3D device...\n");
    EXPECT_EQ(Calls("Reset(").size(), 1u);
    EXPECT_EQ(Calls("BeginScene(").size(), 1u);
    device->EndFrame();
    device->Present();
    EXPECT_FALSE(Impl().deviceLost);
}

TEST_F(DeviceLossTest, ResetRebuildsBuffersShadersAndStatesAndDropsTextures)
{
    OpenWindowed();
    Bitmap* bitmap = AddTexture(4, 4, 0xFFFFFFFF);
    // Cleared by hand, so that the flag found set afterwards can come from the reset alone.
    Impl().stateDirty = false;
    Impl().ResetDevice();
    EXPECT_FALSE(Impl().deviceLost);
    // The link is cut on both sides: the bitmap no longer has a listener, and the device no longer
    // finds a texture for it.
    EXPECT_EQ(bitmap->GetListener(), nullptr);
    EXPECT_EQ(Impl().FindTexture(bitmap), nullptr);
    EXPECT_NE(Impl().indexBuffer.buffer, nullptr);
    EXPECT_NE(Impl().quadVertices.buffer, nullptr);
    EXPECT_NE(Impl().quadVerticesEx.buffer, nullptr);
    EXPECT_EQ(Calls("DeletePixelShader(").size(), 7u);
    EXPECT_EQ(Calls("CreatePixelShader(").size(), 7u);
    EXPECT_TRUE(Impl().stateDirty);
    EXPECT_EQ(Impl().appliedRenderState, 0u);
}

TEST_F(DeviceLossTest, FailedResetWaitsForTheDeviceAndTriesOnceMore)
{
    OpenWindowed();
    plat::SetFakeClock(1000, true);
    // The first Reset fails as lost. The device then sleeps 100 ms on the fake clock, finds the
    // device ready with one TestCooperativeLevel call, and its second Reset succeeds.
    plat::InjectGraphicsFault(plat::GraphicsFault::Reset, 1, D3DERR_DEVICELOST);
    Impl().ResetDevice();
    EXPECT_FALSE(Impl().deviceLost);
    EXPECT_EQ(Calls("Reset(").size(), 2u);
    EXPECT_EQ(Calls("TestCooperativeLevel(").size(), 1u);
    EXPECT_EQ(timeGetTime(), 1100u) << "one 100 ms sleep";
}

TEST_F(DeviceLossTest, ResetThatNeverBecomesPossibleGivesUpAfterAFewSeconds)
{
    OpenWindowed();
    plat::SetFakeClock(0, true);
    plat::SetDeviceLossCause(true); // the device answers "lost, cannot be reset" until cleared
    // Returns although the device never gets ready. After the one failed Reset it asks every 100
    // ms until kResetWaitMs have passed, which makes kResetWaitMs / 100 queries, and does not try
    // Reset again.
    Impl().ResetDevice();
    EXPECT_TRUE(Impl().deviceLost);
    EXPECT_EQ(Calls("Reset(").size(), 1u);
    EXPECT_EQ(timeGetTime(), GraphicsD3D8Impl::kResetWaitMs);
    EXPECT_EQ(Calls("TestCooperativeLevel(").size(), GraphicsD3D8Impl::kResetWaitMs / 100);

    // The frames go on without a scene; once the cause is gone the next frame recovers.
    device->BeginFrame();
    // The frame's own attempt has failed too, and EndFrame must cope with a scene that was not
    // begun.
    EXPECT_TRUE(Impl().deviceLost);
    device->EndFrame();
    plat::SetDeviceLossCause(false);
    ClearCalls();
    device->BeginFrame();
    EXPECT_FALSE(Impl().deviceLost);
    EXPECT_EQ(Calls("BeginScene(").size(), 1u);
}

TEST_F(DeviceLossTest, FullScreenLossWaitsForTheApplicationToBeActive)
{
    plat::GetGraphicsConfig().adapters[0].desktopMode = {1024, 768, 60, D3DFMT_X8R8G8B8};
    StartApp();
    MakeDevice();
    ASSERT_FALSE(OpenMode(false));
    LoseOnPresent();
    // While the application is inactive, a lost full-screen device is left alone: no mode change,
    // no Reset, and drawing calls that reach no device.
    app->inactive = true;
    ClearCalls();
    const std::vector<QuadRecord> quads = ManyQuads(4);
    const LineRecord line{Vector2(0, 0), Vector2(10, 10), Color32(255, 0, 0, 255), Color32(255, 0, 0, 255)};
    for (int frame = 0; frame < 3; ++frame) {
        device->BeginFrame();
        device->DrawQuads(nullptr, 4, quads.data());
        device->DrawLines(1, &line);
        device->EndFrame();
    }
    EXPECT_EQ(app->setWindowedCalls, 0);
    EXPECT_TRUE(Calls("Reset(").empty());
    EXPECT_TRUE(Calls("BeginScene(").empty());
    EXPECT_TRUE(Calls("EndScene(").empty());
    EXPECT_TRUE(Calls("DrawIndexedPrimitive(").empty());

    // Being active again is enough; the next BeginFrame recovers, and into full screen as before.
    app->inactive = false;
    device->BeginFrame();
    EXPECT_EQ(app->setWindowedCalls, 1);
    EXPECT_FALSE(Impl().deviceLost);
    EXPECT_FALSE(app->IsWindowed());
}

TEST_F(DeviceLossTest, CallsBeforeTheFirstModeAreHarmless)
{
    StartApp();
    MakeDevice();
    const std::vector<QuadRecord> quads = ManyQuads(2);
    device->Clear(Color32(0, 0, 0, 255));
    device->BeginFrame();
    device->DrawQuads(nullptr, 2, quads.data());
    device->EndFrame();
    device->Present();
    // The calls neither crash nor create a device on their own; that is left to the first SetMode.
    EXPECT_EQ(Impl().device, nullptr);
}

} // namespace
} // namespace rendertest
