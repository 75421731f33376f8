// Display modes, window placement, frames, presenting, device loss and reset.

#include "Engine/runtime/graphics/GraphicsD3D8Impl.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/app/GameAppBase.h"
#include "Platform/system/WinTimer.h"
#include "Platform/window/WinUser.h"

#include <span>

namespace {

// Negotiates a Direct3D 8 display mode, creates or resets the device for it, and carries each
// frame from its start to the screen. SetMode fills presentParams, picks formats and styles the
// window before it touches the device, because creation and reset both read presentParams as it
// stands. Present records a loss in deviceLost; BeginFrame answers by having the application set
// its mode again, which comes back through SetMode to ResetDevice. sourceWidth and sourceHeight
// tell Present which part of the back buffer to show, and Letterbox may make that part smaller
// than the buffer.
struct DisplayFormatPair {
    D3DFORMAT display;
    D3DFORMAT backBuffer;
};

// Full-screen (display, back buffer) pairs in order of preference.
const DisplayFormatPair kFormats16[] = {
    {D3DFMT_R5G6B5, D3DFMT_R5G6B5},     {D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5}, {D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5},
    {D3DFMT_X4R4G4B4, D3DFMT_X4R4G4B4}, {D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8}, {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8},
    {D3DFMT_R8G8B8, D3DFMT_R8G8B8},
};
// Order matters twice: SetUpFullScreen takes the first pair the adapter accepts, and
// ChooseWindowedFormats walks this same list whatever the colour depth, so the 16-bit pairs at the
// end also serve a 16-bit desktop.
const DisplayFormatPair kFormats32[] = {
    {D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8}, {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}, {D3DFMT_R8G8B8, D3DFMT_R8G8B8},
    {D3DFMT_R5G6B5, D3DFMT_R5G6B5},     {D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5}, {D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5},
    {D3DFMT_X4R4G4B4, D3DFMT_X4R4G4B4},
};

constexpr DWORD kWindowedStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD kFullScreenStyle = WS_POPUP | WS_SYSMENU;

// One way of asking for a device. capsFromDevice tells whether caps is then read from the new
// device or from the adapter.
struct DeviceAttempt {
    DWORD behavior;
    const char* success;
    bool capsFromDevice;
};

// Tried from top to bottom until one succeeds, so the order runs from hardware to software vertex
// processing.
const DeviceAttempt kDeviceAttempts[] = {
    {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE,
     "  Pure hardware vertex processing device created successfully.\n", true},
    {D3DCREATE_MIXED_VERTEXPROCESSING, "  Mixed-mode vertex processing device created successfully.\n", true},
    {D3DCREATE_SOFTWARE_VERTEXPROCESSING, "  Software vertex processing device created successfully.\n", false},
};

int Nearest(float v)
{
    return static_cast<int>(Round(v));
}

} // namespace

// `windowed` works both ways: it comes back true when full screen was asked for but could not be
// set up.
void GraphicsD3D8Impl::SetMode(int width, int height, bool& windowed)
{
    try {
        GameAppBase* app = App();
        // SetUpFullScreen checks the presentation intervals in caps, so they must be read before
        // it runs.
        d3d->GetDeviceCaps(adapter.index, D3DDEVTYPE_HAL, &caps);
        StartPresentParams(width, height);
        if (!windowed && !SetUpFullScreen(width, height)) {
            // Falling back runs exactly as a windowed request would: a full-screen back buffer,
            // swap effect or presentation interval would make the windowed device fail.
            windowed = true;
            StartPresentParams(width, height);
        }
        if (windowed)
            ChooseWindowedFormats();
        presentParams.Windowed = windowed ? TRUE : FALSE;
        HWND window = app->GetWindowHandle();
        // The style has to be in place before PlaceWindow, which reads it back to work out the
        // outer size of the window.
        SetWindowStyle(window, windowed);
        if (!device)
            CreateDevice(window);
        else
            ResetDevice();
        PlaceWindow(window, width, height, windowed);
    }
    ZV_CATCH_TRACE("GraphicsD3D8Impl::SetMode")
}

void GraphicsD3D8Impl::StartPresentParams(int width, int height)
{
    // Value initialisation leaves the refresh rate and presentation interval at 0, the values
    // Direct3D 8 demands of a windowed device.
    presentParams = D3DPRESENT_PARAMETERS();
    presentParams.BackBufferWidth = static_cast<UINT>(width);
    presentParams.BackBufferHeight = static_cast<UINT>(height);
    presentParams.BackBufferCount = 1;
    presentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
    presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    presentParams.hDeviceWindow = App()->GetWindowHandle();
    presentParams.EnableAutoDepthStencil = FALSE;
    // Source and back buffer start out equal, so Present shows the whole buffer unless Letterbox
    // changes one of them.
    sourceWidth = width;
    sourceHeight = height;
    vistaBlitHack = false;
    App()->SetViewport(IntRect(0, 0, width, height));
}

// False when the program has to run windowed instead.
bool GraphicsD3D8Impl::SetUpFullScreen(int width, int height)
{
    const bool depth16 = App()->GetColorDepth() == 16;
    const std::span<const DisplayFormatPair> pairs = depth16 ? std::span(kFormats16) : std::span(kFormats32);
    const DisplayFormatPair* chosen = nullptr;
    for (const DisplayFormatPair& pair : pairs) {
        if (SUCCEEDED(d3d->CheckDeviceType(adapter.index, D3DDEVTYPE_HAL, pair.display, pair.backBuffer, FALSE))) {
            chosen = &pair;
            break;
        }
    }
    // Letterbox divides by the desktop height and by an aspect made from both sizes, so a zero
    // size must be turned away before it is called.
    if (!chosen || adapter.desktopMode.Width == 0 || adapter.desktopMode.Height == 0)
        return false;
    displayFormat = chosen->display;
    presentParams.BackBufferFormat = chosen->backBuffer;
    Letterbox(width, height);

    presentParams.FullScreen_RefreshRateInHz = 0;
    // The wanted interval is used only when caps lists it; otherwise the device's default applies.
    const UINT wanted = App()->IsVerticalSync() ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    presentParams.FullScreen_PresentationInterval =
        (caps.PresentationIntervals & wanted) ? wanted : D3DPRESENT_INTERVAL_DEFAULT;
    // Tested last because Letterbox may have replaced the requested size with the desktop's; the
    // size that counts is the one the device will really be given.
    return HasDisplayMode(static_cast<int>(presentParams.BackBufferWidth),
                          static_cast<int>(presentParams.BackBufferHeight));
}

// A screen of another shape than the virtual one keeps its own mode: the back buffer takes the
// desktop's size and the picture is centred in it with borders.
void GraphicsD3D8Impl::Letterbox(int width, int height)
{
    const int dw = static_cast<int>(adapter.desktopMode.Width);
    const int dh = static_cast<int>(adapter.desktopMode.Height);
    const float desktopAspect = static_cast<float>(dw) / static_cast<float>(dh);
    const float requestedAspect = static_cast<float>(width) / static_cast<float>(height);
    const float ratio = desktopAspect / requestedAspect;
    // Shapes within ten percent count as equal: 640x480 on a 1280x1024 desktop gives 1.25 / 1.333
    // = 0.94 and keeps the requested mode. A desktop smaller than the request in either direction
    // cannot hold the picture, so it is left alone too.
    if ((ratio >= 0.9f && ratio <= 1.1f) || dw < width || dh < height)
        return;

    presentParams.BackBufferWidth = static_cast<UINT>(dw);
    presentParams.BackBufferHeight = static_cast<UINT>(dh);
    // Direct3D 8 accepts a source rectangle in Present only with a copying swap effect, and
    // Present needs one once the source is smaller than the back buffer.
    presentParams.SwapEffect = D3DSWAPEFFECT_COPY;
    if (App()->IsWinVersion6OrLater()) {
        vistaBlitHack = true;
        Log("Vista detected. Will use DirectX 8 blitting hack.");
    }
    int pictureWidth = dw;
    int pictureHeight = dh;
    // A wider desktop gets borders left and right. For 640x480 on 1920x1080 the source becomes
    // 853x480, which has the desktop's shape, and the picture is 1440x1080 with the viewport
    // starting at x = 240.
    if (requestedAspect < desktopAspect) {
        sourceHeight = height;
        sourceWidth = Nearest(desktopAspect * static_cast<float>(height));
        pictureWidth = Nearest(static_cast<float>(dh) * requestedAspect);
    } else {
        // A narrower desktop gets borders above and below: 1280x720 on 1920x1440 gives a 1280x960
        // source and a picture 1080 high, starting at y = 180.
        sourceWidth = width;
        sourceHeight = Nearest(static_cast<float>(width) / desktopAspect);
        pictureHeight = Nearest(static_cast<float>(dw) / requestedAspect);
    }
    App()->SetViewport(IntRect((dw - pictureWidth) / 2, (dh - pictureHeight) / 2, pictureWidth, pictureHeight));
    // Here the vertices are enlarged instead of the presented image. In the 640x480 example the
    // scales are 1920 / 853 and 1080 / 480 = 2.25, and the source then equals the back buffer, so
    // Present needs no rectangle and does no stretching.
    if (vistaBlitHack) {
        vertexScaleX = static_cast<float>(dw) / static_cast<float>(sourceWidth);
        vertexScaleY = static_cast<float>(dh) / static_cast<float>(sourceHeight);
        sourceWidth = dw;
        sourceHeight = dh;
    }
}

void GraphicsD3D8Impl::ChooseWindowedFormats()
{
    D3DDISPLAYMODE current{};
    d3d->GetAdapterDisplayMode(adapter.index, &current);
    displayFormat = current.Format;
    // Stays D3DFMT_UNKNOWN when no pair fits the desktop's format; nothing is reported to the
    // caller.
    presentParams.BackBufferFormat = D3DFMT_UNKNOWN;
    for (const DisplayFormatPair& pair : kFormats32) {
        if (pair.display == displayFormat &&
            SUCCEEDED(d3d->CheckDeviceType(adapter.index, D3DDEVTYPE_HAL, pair.display, pair.backBuffer, TRUE))) {
            presentParams.BackBufferFormat = pair.backBuffer;
            return;
        }
    }
}

void GraphicsD3D8Impl::SetWindowStyle(HWND window, bool windowed)
{
    SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(windowed ? kWindowedStyle : kFullScreenStyle));
    // A windowed window is shown later, by PlaceWindow, once its size is known.
    if (!windowed) {
        ShowWindow(window, SW_SHOWNORMAL);
        SetForegroundWindow(window);
    }
}

void GraphicsD3D8Impl::CreateDevice(HWND window)
{
    Log("Creating Direct3D device...\n");
    for (const DeviceAttempt& attempt : kDeviceAttempts) {
        if (FAILED(d3d->CreateDevice(adapter.index, D3DDEVTYPE_HAL, window, attempt.behavior, &presentParams, &device))) {
            // A null device after the loop is the sign that every attempt failed.
            device = nullptr;
            continue;
        }
        Log("%s", attempt.success);
        if (attempt.capsFromDevice)
            device->GetDeviceCaps(&caps);
        else
            d3d->GetDeviceCaps(adapter.index, D3DDEVTYPE_HAL, &caps);
        break;
    }
    if (!device) {
        ShowWindow(window, SW_HIDE);
        throw Exception(kNoHardwareMessage);
    }
    Log("  Texture memory : %u MB\n", device->GetAvailableTextureMem() >> 20);
    Log("  Max texture size : %u x %u\n", caps.MaxTextureWidth, caps.MaxTextureHeight);
    Log("\n");
    // Both calls depend on caps, for the pixel shader version and the number of texture stages, so
    // they must follow the loop that fills it.
    CreateBuffers();
    SetDefaultStates();
}

void GraphicsD3D8Impl::PlaceWindow(HWND window, int width, int height, bool windowed)
{
    if (windowed) {
        const IntRect outer = CentredWindowRect(width, height, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)));
        SetWindowPos(window, HWND_NOTOPMOST, outer.x, outer.y, outer.width, outer.height,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }
    // Blackens the client area so that old contents do not show until the first frame is
    // presented.
    if (HDC dc = GetDC(window)) {
        RECT client{};
        GetClientRect(window, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(window, dc);
    }
    App()->UpdateClientRect();
}

void GraphicsD3D8Impl::BeginFrame()
{
    try {
        if (!device)
            return;
        if (deviceLost) {
            GameAppBase* app = App();
            // A full-screen program in the background cannot get its device back yet, so the frame
            // is given up without trying.
            if (!app->IsWindowed() && app->IsInactive())
                return;
            // Setting the mode again comes back through SetMode and resets the device.
            app->SetWindowed(app->IsWindowed());
            // ResetDevice clears the flag only on success; if it is still set, the next frame
            // tries again.
            if (deviceLost)
                return;
        }
        indexBuffer.Rewind();
        quadVertices.Rewind();
        quadVerticesEx.Rewind();
        device->BeginScene();
    }
    ZV_CATCH_TRACE("GraphicsD3D8Impl::BeginFrame")
}

void GraphicsD3D8Impl::EndFrame()
{
    try {
        if (!CanDraw())
            return;
        device->EndScene();
        App()->SetTextureBytesInUse(static_cast<uint32_t>(totalTextureBytes));
    }
    ZV_CATCH_TRACE("GraphicsD3D8Impl::EndFrame")
}

void GraphicsD3D8Impl::Present()
{
    if (!device)
        return;
    // A null source rectangle is required unless the swap effect copies, so the rectangle is
    // passed only when the sizes differ, as with an 853x480 source stretched over 1920x1080.
    const bool whole = static_cast<int32_t>(presentParams.BackBufferWidth) == sourceWidth &&
                       static_cast<int32_t>(presentParams.BackBufferHeight) == sourceHeight;
    const RECT source{0, 0, sourceWidth, sourceHeight};
    if (device->Present(whole ? nullptr : &source, nullptr, nullptr, nullptr) != D3DERR_DEVICELOST)
        return;
    // A lost device answers every frame until it is reset: the log notes the loss once.
    if (!deviceLost)
        Log("Direct3D device lost.\n");
    deviceLost = true;
}

void GraphicsD3D8Impl::Clear(Color32 color)
{
    // Only the colour target is cleared, as the presentation parameters ask for no depth buffer.
    if (device)
        device->Clear(0, nullptr, D3DCLEAR_TARGET, color.ToArgb(), 1.0f, 0);
}

void GraphicsD3D8Impl::ResetDevice()
{
    try {
        // Set first so that each early exit below leaves the device marked as lost.
        deviceLost = true;
        Log("Reseting Direct3D device...\n");
        // Reset fails while resources in the default pool still exist, so buffers and textures
        // must go before it.
        ReleaseBuffers();
        ReleaseTextures();
        if (presentParams.Windowed)
            ChooseWindowedFormats();
        // One direct try, then a single second try once the device reports that it can be reset.
        if (FAILED(device->Reset(&presentParams)) &&
            !(WaitUntilResettable() && SUCCEEDED(device->Reset(&presentParams))))
            return;
        deviceLost = false;
        // A reset also wipes the device's states, so the buffers, the shaders and the cached
        // states are all set up anew.
        CreateBuffers();
        SetDefaultStates();
    }
    ZV_CATCH_TRACE("GraphicsD3D8Impl::ResetDevice")
}

// Nobody pumps messages while this waits, so the answer may never come (a full-screen window
// that stays inactive): after a few seconds the device stays lost and the next frame tries again.
bool GraphicsD3D8Impl::WaitUntilResettable()
{
    const DWORD start = timeGetTime();
    do {
        Sleep(100);
        // Only this answer ends the wait early; any other keeps polling every 100 ms until the
        // time is up.
        if (device->TestCooperativeLevel() == D3DERR_DEVICENOTRESET)
            return true;
    } while (timeGetTime() - start < kResetWaitMs);
    return false;
}
