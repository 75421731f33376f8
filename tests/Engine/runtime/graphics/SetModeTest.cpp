// Opening a display mode: letterboxing with its exact viewports, the format tables and their
// fallbacks, presentation intervals, device creation with its fallbacks and failure, and the
// window's style and placement.

#include "RendererTestSupport.h"

#include "Platform/window/HeadlessWindow.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

#include <algorithm>

namespace rendertest {
namespace {

namespace headless = plat::headless;

// Every mode gets the same refresh rate and format, so the rows that use this differ in size
// alone.
std::vector<D3DDISPLAYMODE> Modes(std::initializer_list<std::pair<UINT, UINT>> sizes)
{
    std::vector<D3DDISPLAYMODE> modes;
    for (const auto& size : sizes)
        modes.push_back({size.first, size.second, 60, D3DFMT_X8R8G8B8});
    return modes;
}

class SetModeTest : public RendererTest {
protected:
    // This refers to the process-wide configuration, so changes made through it must come before
    // OpenMode. SetUp and TearDown reset it, but cases looping inside one test must overwrite what
    // the previous case set.
    plat::GraphicsAdapter& Adapter() { return plat::GetGraphicsConfig().adapters[0]; }

    void SetDesktop(UINT width, UINT height)
    {
        Adapter().desktopMode = {width, height, 60, D3DFMT_X8R8G8B8};
    }

    // The window is still created at the default virtual size, and only the later mode change
    // works with the size given here.
    void StartAppSized(int width, int height)
    {
        StartApp();
        app->virtualWidth = width;
        app->virtualHeight = height;
    }
};

// Each row describes a full-screen request and its outcome. The windowed field is the result, not
// the request, and hackLogged is separate from the hack being active: the last row logs the
// message yet ends up windowed.
struct LetterboxCase {
    const char* name;
    UINT desktopWidth, desktopHeight;
    std::vector<D3DDISPLAYMODE> modes; // empty: the layer's default list
    int width, height;
    bool vista;
    bool windowed; // the flag afterwards
    UINT backWidth, backHeight;
    D3DSWAPEFFECT swap;
    int sourceWidth, sourceHeight;
    IntRect viewport;
    const char* presentSource; // as the call log shows the source rectangle
    bool hackLogged;
};

// In WideDesktop the 4:3 picture fills the height: 1080 * 4 / 3 = 1440 wide, leaving (1920 - 1440)
// / 2 = 240 on each side. The source area has the desktop's shape at the picture's height, 768 *
// 1920 / 1080 = 1365 after truncation. TallerPicture is 600 rows on a 768-row desktop, so it
// starts at (768 - 600) / 2 = 84. A desktop of 1280 x 1024, ratio 1.25 against 1.33, counts as
// close enough and gets no borders.
const LetterboxCase kLetterboxCases[] = {
    {"WideDesktop", 1920, 1080, {}, 1024, 768, false, false, 1920, 1080, D3DSWAPEFFECT_COPY, 1365, 768,
     IntRect(240, 0, 1440, 1080), "0,0,1365,768", false},
    {"WideDesktopOnNewerWindows", 1920, 1080, {}, 1024, 768, true, false, 1920, 1080, D3DSWAPEFFECT_COPY, 1920, 1080,
     IntRect(240, 0, 1440, 1080), "null", true},
    {"NearlyTheSameShape", 1280, 1024, {}, 1024, 768, false, false, 1024, 768, D3DSWAPEFFECT_DISCARD, 1024, 768,
     IntRect(0, 0, 1024, 768), "null", false},
    {"NearlyTheSameShapeWithoutTheMode", 1280, 1024, Modes({{1280, 1024}, {800, 600}}), 1024, 768, false, true, 1024,
     768, D3DSWAPEFFECT_DISCARD, 1024, 768, IntRect(0, 0, 1024, 768), "null", false},
    {"TallerPicture", 1024, 768, {}, 1024, 600, false, false, 1024, 768, D3DSWAPEFFECT_COPY, 1024, 768,
     IntRect(0, 84, 1024, 600), "null", false},
    {"SmallerDesktopChangesTheMode", 800, 600, {}, 1024, 768, false, false, 1024, 768, D3DSWAPEFFECT_DISCARD, 1024,
     768, IntRect(0, 0, 1024, 768), "null", false},
    {"SmallerDesktopWithoutTheMode", 800, 600, Modes({{800, 600}, {640, 480}}), 1024, 768, false, true, 1024, 768,
     D3DSWAPEFFECT_DISCARD, 1024, 768, IntRect(0, 0, 1024, 768), "null", false},
    // Letterboxed, but the adapter does not list the desktop's own size: the windowed device
    // gets the windowed parameters, not the full-screen ones it could not be created with.
    {"LetterboxWithoutTheDesktopMode", 1920, 1080, Modes({{1024, 768}, {800, 600}}), 1024, 768, true, true, 1024,
     768, D3DSWAPEFFECT_DISCARD, 1024, 768, IntRect(0, 0, 1024, 768), "null", true},
};

// GoogleTest finds this overload by argument lookup and prints the name on failure instead of the
// raw bytes of the row.
void PrintTo(const LetterboxCase& c, std::ostream* out)
{
    *out << c.name;
}

class LetterboxTest : public SetModeTest, public ::testing::WithParamInterface<LetterboxCase> {};

TEST_P(LetterboxTest, BackBufferSourceAreaAndViewport)
{
    const LetterboxCase& c = GetParam();
    SetDesktop(c.desktopWidth, c.desktopHeight);
    // The list is replaced only when the row brings one, since assigning an empty list would leave
    // the adapter without any modes.
    if (!c.modes.empty())
        Adapter().modes = c.modes;
    StartAppSized(c.width, c.height);
    app->winVersion6OrLater = c.vista;
    MakeDevice();
    // Full screen is requested in every row; the rows with windowed set expect the renderer to
    // fall back by itself.
    EXPECT_EQ(OpenMode(false), c.windowed);
    GraphicsD3D8Impl& impl = Impl();
    ASSERT_NE(impl.device, nullptr);
    EXPECT_EQ(impl.presentParams.Windowed, c.windowed ? TRUE : FALSE);
    EXPECT_EQ(impl.presentParams.BackBufferWidth, c.backWidth);
    EXPECT_EQ(impl.presentParams.BackBufferHeight, c.backHeight);
    EXPECT_EQ(impl.presentParams.SwapEffect, c.swap);
    EXPECT_EQ(impl.sourceWidth, c.sourceWidth);
    EXPECT_EQ(impl.sourceHeight, c.sourceHeight);
    const IntRect& viewport = app->GetViewport();
    EXPECT_EQ(viewport.x, c.viewport.x);
    EXPECT_EQ(viewport.y, c.viewport.y);
    EXPECT_EQ(viewport.width, c.viewport.width);
    EXPECT_EQ(viewport.height, c.viewport.height);
    // The hack needs all three conditions: the newer system, a mode that stayed full screen, and
    // the copying swap of a letterboxed picture. The two rows that have the vista flag set differ
    // in the last two.
    const bool hack = c.vista && !c.windowed && c.swap == D3DSWAPEFFECT_COPY;
    EXPECT_EQ(impl.vistaBlitHack, hack);
    EXPECT_EQ(LogText().find("Vista detected. Will use DirectX 8 blitting hack.") != std::string::npos, c.hackLogged);
    if (hack) {
        // WideDesktopOnNewerWindows is the only row that gets here, which is why the numbers are
        // fixed. The vertices are stretched from the 1365 x 768 source area to the whole 1920 x
        // 1080 back buffer, a factor of about 1.41 both ways.
        EXPECT_FLOAT_EQ(impl.vertexScaleX, 1920.0f / 1365.0f);
        EXPECT_FLOAT_EQ(impl.vertexScaleY, 1080.0f / 768.0f);
    }
    if (c.windowed) {
        // Direct3D 8 accepts only the default interval, zero, for a windowed swap chain.
        EXPECT_EQ(impl.presentParams.FullScreen_PresentationInterval, 0u);
    }

    // Emptying the log first makes the comparison exact: one Present with the row's source
    // rectangle and nothing from the mode change.
    ClearCalls();
    device->Present();
    EXPECT_EQ(Calls("Present("), std::vector<std::string>{std::string("Present(") + c.presentSource + ", null)"});
    EXPECT_FALSE(impl.deviceLost);
}

// The row names become part of the test names, so they have to be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Desktops, LetterboxTest, ::testing::ValuesIn(kLetterboxCases),
                         [](const ::testing::TestParamInfo<LetterboxCase>& info) { return std::string(info.param.name); });

// Each rejected entry pairs a display format with a back buffer format. The last two fields are
// the pair the renderer must settle on once those are refused.
struct FormatCase {
    const char* name;
    int colorDepth;
    std::vector<plat::FormatPair> rejected;
    bool windowed;
    D3DFORMAT display;
    D3DFORMAT backBuffer;
};

// This list has to cover every pair the renderer tries for full screen. If one were left out, that
// pair would be accepted and the fallback to a window would not happen.
std::vector<plat::FormatPair> AllFullScreenPairs()
{
    return {{D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8}, {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}, {D3DFMT_R8G8B8, D3DFMT_R8G8B8},
            {D3DFMT_R5G6B5, D3DFMT_R5G6B5},     {D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5}, {D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5},
            {D3DFMT_X4R4G4B4, D3DFMT_X4R4G4B4}};
}

// A colour depth of 0 leads to the same first choice as true colour. At 16 bits, refusing R5G6B5
// moves on to X1R5G5B5, which changes the display format as well as the back buffer. In the last
// row the display format is that of the desktop, because the mode ends up windowed.
const FormatCase kFormatCases[] = {
    {"TrueColour", 0, {}, false, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8},
    {"TrueColourSecondChoice", 32, {{D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8}}, false, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8},
    {"HighColour", 16, {}, false, D3DFMT_R5G6B5, D3DFMT_R5G6B5},
    {"HighColourSecondChoice", 16, {{D3DFMT_R5G6B5, D3DFMT_R5G6B5}}, false, D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5},
    {"NothingAcceptedRunsWindowed", 32, AllFullScreenPairs(), true, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8},
};

void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.name;
}

class FormatTest : public SetModeTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatTest, FullScreenFormatPair)
{
    const FormatCase& c = GetParam();
    // The desktop matches the virtual size, so letterboxing cannot interfere and the format alone
    // decides the outcome.
    SetDesktop(1024, 768);
    Adapter().rejectedFullScreenFormats = c.rejected;
    StartApp();
    app->colorDepth = c.colorDepth;
    MakeDevice();
    EXPECT_EQ(OpenMode(false), c.windowed);
    EXPECT_EQ(Impl().displayFormat, c.display);
    EXPECT_EQ(Impl().presentParams.BackBufferFormat, c.backBuffer);
}

INSTANTIATE_TEST_SUITE_P(Tables, FormatTest, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// A window cannot change the display format, so the desktop's format is kept and only the back
// buffer may vary. With X8R8G8B8 refused as back buffer, A8R8G8B8 is taken while the display stays
// X8R8G8B8.
TEST_F(SetModeTest, WindowedBackBufferFollowsTheDesktopFormat)
{
    struct Case {
        D3DFORMAT desktop;
        std::vector<plat::FormatPair> rejected;
        D3DFORMAT backBuffer;
    };
    const Case cases[] = {
        {D3DFMT_X8R8G8B8, {}, D3DFMT_X8R8G8B8},
        {D3DFMT_X8R8G8B8, {{D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8}}, D3DFMT_A8R8G8B8},
        {D3DFMT_R5G6B5, {}, D3DFMT_R5G6B5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.desktop));
        Adapter().desktopMode.Format = c.desktop;
        Adapter().rejectedWindowedFormats = c.rejected;
        StartApp();
        MakeDevice();
        EXPECT_TRUE(OpenMode(true));
        EXPECT_EQ(Impl().displayFormat, c.desktop);
        EXPECT_EQ(Impl().presentParams.BackBufferFormat, c.backBuffer);
        EXPECT_EQ(Impl().presentParams.SwapEffect, D3DSWAPEFFECT_DISCARD);
        // Destroying the application deletes its device and window, so the next case starts with a
        // newly created device instead of a reset one. The fixture's device pointer is stale until
        // MakeDevice sets it again.
        app.reset();
    }
}

TEST_F(SetModeTest, PresentationIntervalFollowsVerticalSyncAndCaps)
{
    struct Case {
        bool verticalSync;
        UINT listed;
        UINT expected;
    };
    const UINT both = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    // The wanted interval is used only if the caps list it; otherwise the default is. Without
    // vertical sync and with only INTERVAL_ONE listed, the result is therefore INTERVAL_DEFAULT,
    // not the listed one.
    const Case cases[] = {
        {false, both, D3DPRESENT_INTERVAL_IMMEDIATE},
        {false, D3DPRESENT_INTERVAL_ONE, D3DPRESENT_INTERVAL_DEFAULT},
        {true, both, D3DPRESENT_INTERVAL_ONE},
        {true, D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.verticalSync << " " << c.listed);
        SetDesktop(1024, 768);
        Adapter().caps.PresentationIntervals = c.listed;
        StartApp();
        app->verticalSync = c.verticalSync;
        MakeDevice();
        EXPECT_FALSE(OpenMode(false));
        EXPECT_EQ(Impl().presentParams.FullScreen_PresentationInterval, c.expected);
        EXPECT_EQ(Impl().presentParams.FullScreen_RefreshRateInHz, 0u);
        app.reset();
    }
}

TEST_F(SetModeTest, DeviceCreationLog)
{
    StartApp();
    MakeDevice();
    // Whatever was logged while starting up is dropped, because the comparison below covers the
    // whole text, including the order of the lines and the closing blank one.
    ClearLog();
    OpenMode(true);
    EXPECT_EQ(LogText(), "Creating Direct3D device...\n"
                         "  Pure hardware vertex processing device created successfully.\n"
                         "  Texture memory : 256 MB\n"
                         "  Max texture size : 4096 x 4096\n"
                         "\n");
}

// The kinds are tried in the order hardware, mixed, software, and each case makes the first ones
// fail. With two failures the log must show three CreateDevice calls, the first for pure hardware
// and the last for software.
TEST_F(SetModeTest, DeviceCreationFallsBackThroughTheVertexProcessingKinds)
{
    struct Case {
        int failing; // how many of hardware, mixed, software fail
        const char* logged;
        const char* behaviour;
    };
    const Case cases[] = {
        {1, "  Mixed-mode vertex processing device created successfully.\n", "0x80"},
        {2, "  Software vertex processing device created successfully.\n", "0x20"},
    };
    // The order matters: a case takes its faults from the front, so one failure means hardware
    // only and two mean hardware and mixed.
    const plat::GraphicsFault faults[] = {plat::GraphicsFault::CreateDeviceHardware,
                                          plat::GraphicsFault::CreateDeviceMixed};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        for (int i = 0; i < c.failing; ++i)
            plat::InjectGraphicsFault(faults[i], -1);
        StartApp();
        MakeDevice();
        ClearCalls();
        OpenMode(true);
        EXPECT_NE(Impl().device, nullptr);
        EXPECT_NE(LogText().find(c.logged), std::string::npos) << LogText();
        const std::vector<std::string> creates = Calls("CreateDevice(");
        ASSERT_EQ(creates.size(), static_cast<size_t>(c.failing + 1));
        EXPECT_EQ(creates[0].rfind("CreateDevice(0, 1, 0x50,", 0), 0u) << creates[0];
        EXPECT_EQ(creates.back().rfind(std::string("CreateDevice(0, 1, ") + c.behaviour + ",", 0), 0u)
            << creates.back();
        app.reset();
        // Injected faults belong to the process and not to the application, so they are removed
        // separately before the next case.
        plat::ClearGraphicsFaults();
    }
}

TEST_F(SetModeTest, NoDeviceAtAllHidesTheWindowAndThrows)
{
    for (plat::GraphicsFault fault : {plat::GraphicsFault::CreateDeviceHardware, plat::GraphicsFault::CreateDeviceMixed,
                                      plat::GraphicsFault::CreateDeviceSoftware})
        plat::InjectGraphicsFault(fault, -1);
    StartApp();
    // The window is shown first; it is created hidden, so without this the visibility check at the
    // end would pass even if nothing hid it.
    ShowWindow(window, SW_SHOWNORMAL);
    MakeDevice();
    try {
        OpenMode(true);
        // Reached only when OpenMode returns normally. The device object survives the exception,
        // so its state can still be inspected after the catch block.
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.GetMessage().CStr(), "No DirectX 8 rendering hardware were found on your computer.");
        EXPECT_STREQ(e.GetTrace().CStr(), "    at GraphicsD3D8Impl::SetMode\n");
    }
    EXPECT_FALSE(headless::DescribeWindow(window).visible);
    EXPECT_EQ(Impl().device, nullptr);
}

TEST_F(SetModeTest, WindowedPlacementCentresTheClientArea)
{
    struct Case {
        int width, height;
    };
    // The second size is there for large windows. If the outer width were 2006 on a screen 1920
    // wide, centring would give (1920 - 2006) / 2 = -43, and the expected position is clamped to 0
    // so the caption stays reachable.
    for (const Case& c : {Case{1024, 768}, Case{2000, 1200}}) {
        SCOPED_TRACE(c.width);
        StartAppSized(c.width, c.height);
        MakeDevice();
        headless::ClearCalls();
        ASSERT_TRUE(OpenMode(true));
        // The visible bit is masked out because showing the window sets it; visibility is checked
        // on its own further down.
        const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & ~WS_VISIBLE;
        EXPECT_EQ(style, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
        RECT outer{0, 0, c.width, c.height};
        // The call grows the client rectangle by the frame and caption, which makes left and top
        // negative, so the outer size has to be taken as a difference.
        AdjustWindowRect(&outer, style, FALSE);
        const int ow = outer.right - outer.left, oh = outer.bottom - outer.top;
        const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - ow) / 2);
        const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - oh) / 2);
        const std::string placed = "SetWindowPos(#1, HWND_NOTOPMOST, " + std::to_string(x) + ", " + std::to_string(y) +
                                   ", " + std::to_string(ow) + ", " + std::to_string(oh) + ", 0x50)";
        const auto& calls = headless::Calls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), placed), calls.end()) << placed;
        EXPECT_TRUE(headless::DescribeWindow(window).visible);
        // The shell's client rectangle is read again after placing.
        EXPECT_EQ(app->GetClientRect().width, c.width);
        EXPECT_EQ(app->GetClientRect().height, c.height);
        app.reset();
        // The expected text names the window #1 in both rounds, so the window layer starts afresh
        // as well as the application.
        plat::ResetWindowLayer();
    }
}

TEST_F(SetModeTest, FullScreenShowsThePopupInFront)
{
    SetDesktop(1024, 768);
    StartApp();
    MakeDevice();
    headless::ClearCalls();
    ASSERT_FALSE(OpenMode(false));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & ~WS_VISIBLE, WS_POPUP | WS_SYSMENU);
    const headless::WindowInfo info = headless::DescribeWindow(window);
    EXPECT_TRUE(info.visible);
    EXPECT_TRUE(info.active);
    EXPECT_EQ(info.fullScreenWidth, 1024);
    // Full screen must not go through the windowed placement, so a single SetWindowPos anywhere in
    // the log is an error.
    for (const std::string& call : headless::Calls())
        EXPECT_EQ(call.rfind("SetWindowPos(", 0), std::string::npos) << call;
    EXPECT_EQ(app->GetClientRect().width, 1024);
}

TEST_F(SetModeTest, SecondModeResetsTheSameDevice)
{
    SetDesktop(1024, 768);
    StartApp();
    MakeDevice();
    OpenMode(true);
    // The address is kept to show that the second mode reuses this device through Reset and does
    // not create another.
    IDirect3DDevice8* first = Impl().device;
    ClearLog();
    ClearCalls();
    EXPECT_FALSE(OpenMode(false));
    EXPECT_EQ(Impl().device, first);
    EXPECT_EQ(LogText(), "Reseting Direct3D device...\n");
    EXPECT_EQ(Calls("Reset(").size(), 1u);
    // The log was cleared after the first mode, so these counts belong to the second alone: the
    // index buffer and the pixel shaders are created again after the reset.
    EXPECT_EQ(Calls("CreateIndexBuffer(").size(), 1u);
    EXPECT_EQ(Calls("CreatePixelShader(").size(), 7u);
    EXPECT_FALSE(Impl().deviceLost);
    EXPECT_EQ(Impl().presentParams.Windowed, FALSE);
}

} // namespace
} // namespace rendertest
