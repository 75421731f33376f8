// OpenGL devices on real windows of the window layer (SDL's offscreen driver): what
// Present puts in the window, desktop full screen, switching between windowed and
// full screen, and loss from the desktop's focus and minimize events.
//
// The offscreen driver has one fixed desktop mode and no window manager: full screen
// only resizes the window to the desktop, focus and minimize changes come from events
// the tests post, and nothing is ever shown on a monitor or synchronised to one. Its
// GL surface keeps the size the window was made with, so the windows here start as
// large as the desktop and are placed smaller for windowed devices.

#include "GraphicsTestSupport.h"

#include "Platform/window/SdlWindowAccess.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

#include <SDL.h>

namespace gfxtest {
namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kBlack = 0xFF000000;

class GlWindowTest : public GlTest {
protected:
    void SetUp() override
    {
        plat::UseSdlWindowBackend();
        plat::ResetWindowLayer();
        OpenWindow(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        plat::CapturePresentedFrames(true);
    }

    D3DPRESENT_PARAMETERS Windowed(UINT w, UINT h, D3DSWAPEFFECT swap = D3DSWAPEFFECT_DISCARD)
    {
        D3DPRESENT_PARAMETERS p = WindowedParams(w, h);
        p.hDeviceWindow = window;
        p.SwapEffect = swap;
        return p;
    }

    // What the renderer does before opening or resetting full screen.
    void PrepareFullScreen()
    {
        SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_SYSMENU));
        ShowWindow(window, SW_SHOWNORMAL);
        SetForegroundWindow(window);
    }

    // The renderer's windowed placement: the client area w x h at (x, y), shown.
    void PlaceWindowed(int x, int y, int w, int h)
    {
        SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(WS_POPUP));
        SetWindowPos(window, HWND_NOTOPMOST, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }

    void DrawAndPresent(const std::vector<QuadVertex>& quads, D3DCOLOR background, const RECT* source = nullptr)
    {
        ClearTo(background);
        UseVertexColour(device);
        DrawQuads(quads);
        ASSERT_EQ(device->Present(source, nullptr, nullptr, nullptr), D3D_OK);
    }

    bool FullScreenFlag() const
    {
        return (SDL_GetWindowFlags(plat::GetSdlWindow(window)) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
               SDL_WINDOW_FULLSCREEN_DESKTOP;
    }

    static SDL_DisplayMode Desktop()
    {
        SDL_DisplayMode mode{};
        EXPECT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0) << SDL_GetError();
        return mode;
    }

    static uint32_t WindowPixel(int x, int y)
    {
        const plat::PresentedFrame& frame = plat::LastPresentedFrame();
        return frame.argb.at(static_cast<size_t>(y) * frame.width + x);
    }
};

TEST_F(GlWindowTest, WindowedPresentShowsTheBackBufferAsItIs)
{
    OpenDevice(Windowed(kWidth, kHeight));
    PlaceWindowed(40, 30, kWidth, kHeight);
    DrawAndPresent(Quad(8, 8, 4, 4, kGreen), kBlue);
    const plat::PresentedFrame& frame = plat::LastPresentedFrame();
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    EXPECT_EQ(frame.argb, ReadBack());
    EXPECT_EQ(WindowPixel(8, 8), kGreen);
    EXPECT_EQ(WindowPixel(12, 8), kBlue);
}

TEST_F(GlWindowTest, ASourceRectangleIsStretchedOverTheWholeWindow)
{
    OpenDevice(Windowed(kWidth, kHeight, D3DSWAPEFFECT_COPY));
    PlaceWindowed(40, 30, kWidth, kHeight);
    // The top-left quarter, shown twice as large: red up to (16, 12) becomes red up
    // to (32, 24), with one blended pixel either side of the edge.
    const RECT quarter{0, 0, kWidth / 2, kHeight / 2};
    DrawAndPresent(Quad(0, 0, 16, 12, kRed), kBlack, &quarter);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool red = x <= 30 && y <= 22;
            const bool black = x >= 33 || y >= 25;
            if (red || black) {
                ASSERT_EQ(WindowPixel(x, y), red ? kRed : kBlack) << x << ", " << y;
            }
        }
}

TEST_F(GlWindowTest, FullScreenStretchesTheModeOverTheDesktop)
{
    PrepareFullScreen();
    OpenDevice(FullScreenParams(640, 480, window));
    EXPECT_TRUE(FullScreenFlag());
    ExpectClient(window, 640, 480);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);

    // The left half of the mode in red covers the left half of the desktop.
    DrawAndPresent(Quad(0, 0, 320, 480, kRed), kBlue);
    const SDL_DisplayMode desktop = Desktop();
    const plat::PresentedFrame& frame = plat::LastPresentedFrame();
    ASSERT_EQ(frame.width, desktop.w);
    ASSERT_EQ(frame.height, desktop.h);
    for (int y : {0, desktop.h / 2, desktop.h - 1}) {
        EXPECT_EQ(WindowPixel(0, y), kRed);
        EXPECT_EQ(WindowPixel(desktop.w / 2 - 2, y), kRed);
        EXPECT_EQ(WindowPixel(desktop.w / 2 + 1, y), kBlue);
        EXPECT_EQ(WindowPixel(desktop.w - 1, y), kBlue);
    }

    ReleaseDevice();
    EXPECT_FALSE(FullScreenFlag());
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktop.w);
}

TEST_F(GlWindowTest, LetterboxedFullScreenShowsOnlyTheDrawnArea)
{
    // A wide desktop and a 4:3 picture: the back buffer has the desktop's size and
    // the drawn area (1365 x 768) is stretched over all of it.
    plat::GetGraphicsConfig().adapters[0].desktopMode = {1920, 1080, 60, D3DFMT_X8R8G8B8};
    PrepareFullScreen();
    D3DPRESENT_PARAMETERS p = FullScreenParams(1920, 1080, window);
    p.SwapEffect = D3DSWAPEFFECT_COPY;
    OpenDevice(p);
    const RECT drawn{0, 0, 1365, 768};
    const D3DRECT drawnArea{0, 0, 1365, 768};
    ClearTo(kRed); // beyond the drawn area: never seen
    device->Clear(1, &drawnArea, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    UseVertexColour(device);
    DrawQuads(Quad(1265, 668, 100, 100, kGreen));
    ASSERT_EQ(device->Present(&drawn, nullptr, nullptr, nullptr), D3D_OK);
    const plat::PresentedFrame& frame = plat::LastPresentedFrame();
    ASSERT_EQ(frame.width, Desktop().w);
    EXPECT_EQ(WindowPixel(frame.width - 2, frame.height - 2), kGreen);
    EXPECT_EQ(WindowPixel(frame.width / 2, frame.height / 2), kBlack);
    EXPECT_EQ(WindowPixel(frame.width - 2, 1), kBlack);
    SavePixels("letterboxed-window.png", frame.width, frame.height, frame.argb);
}

TEST_F(GlWindowTest, ResetsSwitchBetweenWindowedAndFullScreen)
{
    OpenDevice(Windowed(kWidth, kHeight));
    PlaceWindowed(40, 30, kWidth, kHeight);
    EXPECT_FALSE(FullScreenFlag());

    PrepareFullScreen();
    ASSERT_EQ(ResetTo(FullScreenParams(640, 480, window)), D3D_OK);
    EXPECT_TRUE(FullScreenFlag());
    ExpectClient(window, 640, 480);
    DrawAndPresent(Quad(600, 400, 8, 8, kGreen), kBlue);
    EXPECT_EQ(PixelAt(603, 403), kGreen);
    EXPECT_EQ(plat::LastPresentedFrame().width, Desktop().w);

    ASSERT_EQ(ResetTo(Windowed(kWidth, kHeight)), D3D_OK);
    EXPECT_FALSE(FullScreenFlag());
    PlaceWindowed(40, 30, kWidth, kHeight);
    ExpectClient(window, kWidth, kHeight);
    int w = 0, h = 0;
    SDL_GetWindowSize(plat::GetSdlWindow(window), &w, &h);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    DrawAndPresent(Quad(8, 8, 4, 4, kGreen), kBlue);
    EXPECT_EQ(plat::LastPresentedFrame().width, kWidth);
    EXPECT_EQ(plat::LastPresentedFrame().argb, ReadBack());
}

struct DesktopEventCase {
    const char* what;
    SDL_WindowEventID lose;
    SDL_WindowEventID regain;
};

const DesktopEventCase kDesktopEvents[] = {
    {"focus", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
    {"minimize", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
};

TEST_F(GlWindowTest, FocusAndMinimizeEventsLoseAFullScreenDevice)
{
    PrepareFullScreen();
    OpenDevice(FullScreenParams(640, 480, window));
    auto post = [this](SDL_WindowEventID kind) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(plat::GetSdlWindow(window));
        e.window.event = static_cast<Uint8>(kind);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    for (const DesktopEventCase& c : kDesktopEvents) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(device->TestCooperativeLevel(), D3D_OK);
        // Nobody pumps messages: the device reads the desktop's events itself.
        post(c.lose);
        EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
        EXPECT_EQ(ResetTo(FullScreenParams(640, 480, window)), D3DERR_DEVICELOST);
        post(c.regain);
        EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        ASSERT_EQ(ResetTo(FullScreenParams(640, 480, window)), D3D_OK);
        EXPECT_TRUE(FullScreenFlag());
        DrawAndPresent(Quad(0, 0, 320, 480, kRed), kBlue);
        EXPECT_EQ(WindowPixel(1, 1), kRed);
    }
}

TEST_F(GlWindowTest, AHandleTheWindowLayerDoesNotKnowDrawsOnTheTestWindow)
{
    SDL_Window* bare = plat::CreateTestSdlWindow(kWidth, kHeight);
    ASSERT_NE(bare, nullptr) << SDL_GetError();
    plat::SetTestSdlWindow(bare);
    window = FakeWindow();
    OpenDevice(Windowed(kWidth, kHeight));
    DrawAndPresent(Quad(8, 8, 4, 4, kGreen), kBlue);
    EXPECT_EQ(PixelAt(9, 9), kGreen);
    EXPECT_EQ(plat::LastPresentedFrame().argb, ReadBack());
    ReleaseDevice();
    plat::SetTestSdlWindow(nullptr);
    SDL_DestroyWindow(bare);
}

} // namespace
} // namespace gfxtest
