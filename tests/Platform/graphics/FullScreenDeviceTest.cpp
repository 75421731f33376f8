// Full-screen devices on a window of the headless window layer: the mode the window
// shows while the device is full screen, and loss while the window is inactive or
// minimized.

#include "GraphicsTestSupport.h"

#include "Platform/window/HeadlessWindow.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

#include <string>
#include <vector>

namespace gfxtest {
namespace {

namespace headless = plat::headless;

// Drives a Direct3D 8 device on a headless window and compares the device's answers with what the
// window layer was told. Each test starts with a shown 640 x 480 window at (100, 50) and no
// device, makes one with Create and moves it between modes with ResetTo. ExpectMode checks the
// mode the window shows now, while ModeCalls checks the whole history of mode changes. The loss
// tests take the focus away or minimize the window and follow the device from lost, through not
// reset, back to working.
class FullScreenDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::ResetGraphicsConfig();
        plat::GetGraphicsConfig().backend = plat::GraphicsBackend::Recording;
        plat::GetGraphicsConfig().displayFromSdl = false;
        // The headless backend has to be in place before the window is created, because the tests
        // steer and inspect that same window through the headless calls.
        plat::UseHeadlessWindowBackend();
        plat::ResetWindowLayer();
        window = CreateLayerWindow(100, 50, 640, 480);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWNORMAL);
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
    }

    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, so either pointer may be null. A test that
        // releases the device itself must clear the pointer, or it would be released twice here.
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
        DestroyLayerWindows();
        plat::UseSdlWindowBackend();
        plat::ResetGraphicsConfig();
    }

    // Takes the parameters by value so that callers can pass temporaries to a call that wants a
    // writable structure. The new device overwrites the fixture's pointer, so an earlier one must
    // be released first.
    HRESULT Create(D3DPRESENT_PARAMETERS p)
    {
        return d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device);
    }

    D3DPRESENT_PARAMETERS Windowed(UINT w, UINT h)
    {
        D3DPRESENT_PARAMETERS p = WindowedParams(w, h, D3DFMT_X8R8G8B8);
        p.hDeviceWindow = window;
        return p;
    }

    HRESULT ResetTo(D3DPRESENT_PARAMETERS p) { return device->Reset(&p); }
    HRESULT Present() { return device->Present(nullptr, nullptr, nullptr, nullptr); }

    // A size of 0 x 0 stands for a window that shows no full-screen mode.
    void ExpectMode(int width, int height)
    {
        const headless::WindowInfo info = headless::DescribeWindow(window);
        EXPECT_EQ(info.fullScreenWidth, width);
        EXPECT_EQ(info.fullScreenHeight, height);
    }

    // The mode changes the window layer was asked for, in order.
    static std::vector<std::string> ModeCalls()
    {
        std::vector<std::string> calls;
        // With a start position of 0, rfind can match only at the beginning, so this is a prefix
        // test that skips the other logged calls.
        for (const std::string& call : headless::Calls())
            if (call.rfind("SetFullScreenMode(", 0) == 0)
                calls.push_back(call);
        return calls;
    }

    HWND window = nullptr;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
};

TEST_F(FullScreenDeviceTest, TheWindowShowsTheModeUntilTheDeviceIsReleased)
{
    ASSERT_EQ(Create(FullScreenParams(800, 600, window)), D3D_OK);
    ExpectMode(800, 600);
    ExpectClient(window, 800, 600, POINT{0, 0});
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    // The shell hears of the new client area before CreateDevice returns.
    ASSERT_FALSE(SizeMessages().empty());
    EXPECT_EQ(SizeMessages().back().width, 800);
    EXPECT_EQ(SizeMessages().back().height, 600);

    device->Release();
    device = nullptr;
    ExpectMode(0, 0);
    ExpectClient(window, 640, 480, POINT{100, 50});
    // Comparing the whole list also rules out repeated or intermediate mode changes, which the
    // final state alone would not reveal.
    const std::vector<std::string> expected = {"SetFullScreenMode(#1, 800, 600)", "SetFullScreenMode(#1, 0, 0)"};
    EXPECT_EQ(ModeCalls(), expected);
}

TEST_F(FullScreenDeviceTest, AWindowedDeviceLeavesTheWindowAlone)
{
    ASSERT_EQ(Create(Windowed(640, 480)), D3D_OK);
    device->Release();
    device = nullptr;
    // A full-screen device that cannot be made (no such mode) shows nothing either.
    EXPECT_EQ(Create(FullScreenParams(1000, 700, window)), D3DERR_INVALIDCALL);
    ExpectMode(0, 0);
    EXPECT_TRUE(ModeCalls().empty());
}

TEST_F(FullScreenDeviceTest, ResetsSwitchTheModeOnAndOff)
{
    ASSERT_EQ(Create(Windowed(640, 480)), D3D_OK);
    ASSERT_EQ(ResetTo(FullScreenParams(1024, 768, window)), D3D_OK);
    ExpectMode(1024, 768);
    ExpectClient(window, 1024, 768, POINT{0, 0});
    ASSERT_EQ(ResetTo(FullScreenParams(800, 600, window)), D3D_OK);
    ExpectMode(800, 600);

    // A failed reset changes nothing on screen.
    IDirect3DVertexBuffer8* vb = nullptr;
    // A living resource in the default pool makes Reset fail, so the windowed reset below is
    // refused although its parameters are good. Once the buffer is gone, the next failure can come
    // only from the mode.
    ASSERT_EQ(device->CreateVertexBuffer(256, D3DUSAGE_DYNAMIC, kQuadFvf, D3DPOOL_DEFAULT, &vb), D3D_OK);
    EXPECT_EQ(ResetTo(Windowed(640, 480)), D3DERR_INVALIDCALL);
    ExpectMode(800, 600);
    vb->Release();
    EXPECT_EQ(ResetTo(FullScreenParams(1000, 700, window)), D3DERR_INVALIDCALL);
    ExpectMode(800, 600);

    ASSERT_EQ(ResetTo(Windowed(640, 480)), D3D_OK);
    ExpectMode(0, 0);
    ExpectClient(window, 640, 480, POINT{100, 50});
    // Released windowed, the device has nothing left to end.
    device->Release();
    device = nullptr;
    // The two failed resets and the final release add no entry, and going from 1024 x 768 to 800 x
    // 600 does not pass through 0 x 0.
    const std::vector<std::string> expected = {"SetFullScreenMode(#1, 1024, 768)", "SetFullScreenMode(#1, 800, 600)",
                                               "SetFullScreenMode(#1, 0, 0)"};
    EXPECT_EQ(ModeCalls(), expected);
}

// One way to take the window away and the matching way to bring it back. Both run on the same
// device in turn, so regain has to undo lose completely.
struct LossCase {
    const char* what;
    void (*lose)(HWND);
    void (*regain)(HWND);
};

const LossCase kLossCases[] = {
    {"focus", [](HWND w) { headless::SetFocus(w, false); }, [](HWND w) { headless::SetFocus(w, true); }},
    {"minimize", [](HWND w) { headless::Minimize(w); }, [](HWND w) { headless::Restore(w); }},
};

TEST_F(FullScreenDeviceTest, AnInactiveOrMinimizedWindowLosesTheDeviceUntilReset)
{
    ASSERT_EQ(Create(FullScreenParams(800, 600, window)), D3D_OK);
    for (const LossCase& c : kLossCases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(device->TestCooperativeLevel(), D3D_OK);
        ASSERT_EQ(Present(), D3D_OK);
        // The window's news arrive without anyone pumping messages, as in the
        // renderer's reset wait.
        c.lose(window);
        EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
        EXPECT_EQ(Present(), D3DERR_DEVICELOST);
        // Reset cannot rescue the device while the window is away, and the attempt leaves the mode
        // standing.
        EXPECT_EQ(ResetTo(FullScreenParams(800, 600, window)), D3DERR_DEVICELOST);
        ExpectMode(800, 600);
        c.regain(window);
        // Present gives the same answer before and after the window returns; only
        // TestCooperativeLevel tells a device that can now be reset from one that must still wait.
        EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        EXPECT_EQ(Present(), D3DERR_DEVICELOST);
        EXPECT_EQ(ResetTo(FullScreenParams(800, 600, window)), D3D_OK);
        EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
        EXPECT_EQ(Present(), D3D_OK);
    }
}

TEST_F(FullScreenDeviceTest, AWindowedDeviceSurvivesFocusLossAndMinimizing)
{
    ASSERT_EQ(Create(Windowed(640, 480)), D3D_OK);
    for (const LossCase& c : kLossCases) {
        SCOPED_TRACE(c.what);
        c.lose(window);
        EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
        EXPECT_EQ(Present(), D3D_OK);
        c.regain(window);
    }
}

TEST_F(FullScreenDeviceTest, GoingWindowedWhileInactiveWaitsForTheWindow)
{
    ASSERT_EQ(Create(FullScreenParams(800, 600, window)), D3D_OK);
    headless::SetFocus(window, false);
    // Asking for a windowed device is no way round the wait: the same reset succeeds only after
    // the focus is back.
    EXPECT_EQ(ResetTo(Windowed(640, 480)), D3DERR_DEVICELOST);
    ExpectMode(800, 600);
    headless::SetFocus(window, true);
    EXPECT_EQ(ResetTo(Windowed(640, 480)), D3D_OK);
    ExpectMode(0, 0);
    // Windowed now: losing the focus no longer loses the device.
    headless::SetFocus(window, false);
    EXPECT_EQ(Present(), D3D_OK);
}

} // namespace
} // namespace gfxtest
