// The Direct3D object's answers from the configuration table, and the recording
// device's log, resources and checks.

#include "GraphicsTestSupport.h"

#include <cstring>

namespace gfxtest {
namespace {

// The configuration is shared by the whole process, so it is reset before and after each test; a
// table edited by one test would otherwise shape the next one's answers.
class Direct3DConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::ResetGraphicsConfig();
        plat::GetGraphicsConfig().displayFromSdl = false;
    }
    void TearDown() override { plat::ResetGraphicsConfig(); }
};

TEST_F(Direct3DConfigTest, CreationFailsForAnotherVersionOrWhenInjected)
{
    EXPECT_EQ(Direct3DCreate8(120), nullptr);
    // Injected without a count, the fault hits one call: the next creation fails and the one after
    // it succeeds with the same version.
    plat::InjectGraphicsFault(plat::GraphicsFault::CreateDirect3D);
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    d3d->Release();
}

TEST_F(Direct3DConfigTest, AdaptersReportTheirConfiguredIdentity)
{
    auto& adapters = plat::GetGraphicsConfig().adapters;
    // The second adapter starts as a copy of the first, so only the fields set below tell the two
    // apart.
    adapters.push_back(adapters[0]);
    adapters[1].description = "Second card";
    adapters[1].driver = "second.dll";
    // The version packs four 16-bit parts, highest first: 0x0006, 0x000E, 0x000A and 0x0361 come
    // back as 6 and 14 in HighPart, then 10 and 0x361 in LowPart.
    adapters[1].driverVersion = 0x0006000E000A0361ull;
    adapters[1].caps.PixelShaderVersion = D3DPS_VERSION(1, 0);
    // Set on adapter 0 alone, to show that one adapter's failing caps query leaves adapter 1
    // answering.
    adapters[0].failCaps = true;
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_EQ(d3d->GetAdapterCount(), 2u);
    D3DADAPTER_IDENTIFIER8 id;
    ASSERT_EQ(d3d->GetAdapterIdentifier(1, 0, &id), D3D_OK);
    EXPECT_STREQ(id.Description, "Second card");
    EXPECT_STREQ(id.Driver, "second.dll");
    EXPECT_EQ(HIWORD(id.DriverVersion.HighPart), 6);
    EXPECT_EQ(LOWORD(id.DriverVersion.HighPart), 14);
    EXPECT_EQ(HIWORD(id.DriverVersion.LowPart), 10);
    EXPECT_EQ(LOWORD(id.DriverVersion.LowPart), 0x361);
    D3DCAPS8 caps;
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3DERR_NOTAVAILABLE);
    ASSERT_EQ(d3d->GetDeviceCaps(1, D3DDEVTYPE_HAL, &caps), D3D_OK);
    // D3DPS_VERSION also fills the high word with a marker, so the mask leaves only major and
    // minor: 1.0 is 0x0100.
    EXPECT_EQ(caps.PixelShaderVersion & 0xFFFF, 0x0100u);
    EXPECT_EQ(caps.AdapterOrdinal, 1u);
    // With two adapters the valid ordinals are 0 and 1, so 2 is the first one refused.
    EXPECT_EQ(d3d->GetAdapterIdentifier(2, 0, &id), D3DERR_INVALIDCALL);
    d3d->Release();
}

TEST_F(Direct3DConfigTest, FailingAdapterQueriesCanBeInjected)
{
    auto& a = plat::GetGraphicsConfig().adapters[0];
    a.failDisplayMode = true;
    a.failIdentifier = true;
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DDISPLAYMODE mode;
    D3DADAPTER_IDENTIFIER8 id;
    // Only failure is asked for here, not a particular code, so these checks hold whichever error
    // the queries return.
    EXPECT_TRUE(FAILED(d3d->GetAdapterDisplayMode(0, &mode)));
    EXPECT_TRUE(FAILED(d3d->GetAdapterIdentifier(0, 0, &id)));
    d3d->Release();
}

TEST_F(Direct3DConfigTest, ModesAreEnumeratedInTheirConfiguredOrder)
{
    auto& a = plat::GetGraphicsConfig().adapters[0];
    // The desktop mode is not one of the listed modes. The current mode and the enumeration
    // therefore have to come from separate fields.
    a.desktopMode = {1280, 1024, 75, D3DFMT_X8R8G8B8};
    a.modes = {{800, 600, 60, D3DFMT_X8R8G8B8}, {800, 600, 75, D3DFMT_R5G6B5}, {1024, 768, 60, D3DFMT_X8R8G8B8}};
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1280u);
    EXPECT_EQ(mode.RefreshRate, 75u);
    ASSERT_EQ(d3d->GetAdapterModeCount(0), 3u);
    // Mode indices start at 0, so 1 is the 75 Hz R5G6B5 entry, which differs from its neighbours
    // in format. Index 3 is one past the last of the three modes.
    ASSERT_EQ(d3d->EnumAdapterModes(0, 1, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(d3d->EnumAdapterModes(0, 3, &mode), D3DERR_INVALIDCALL);
    d3d->Release();
}

TEST_F(Direct3DConfigTest, FormatChecksFollowTheAcceptanceTable)
{
    auto& a = plat::GetGraphicsConfig().adapters[0];
    a.rejectedTextureFormats = {D3DFMT_A1R5G5B5};
    // Each entry pairs a display format with a back buffer format. Only that exact pair is
    // refused: the same display format with an A8R8G8B8 back buffer still passes below.
    a.rejectedFullScreenFormats = {{D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8}};
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    const D3DFORMAT display = D3DFMT_X8R8G8B8;
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display, 0, D3DRTYPE_TEXTURE, D3DFMT_A1R5G5B5),
              D3DERR_NOTAVAILABLE);
    for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_R3G3B2, D3DFMT_A8R3G3B2, D3DFMT_DXT1, D3DFMT_DXT5})
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display, 0, D3DRTYPE_TEXTURE, f), D3D_OK) << f;
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, FALSE), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE), D3D_OK);
    // In a window only the desktop's own format works, and formats must match in layout.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, TRUE), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, TRUE), D3DERR_NOTAVAILABLE);
    // A 32-bit display cannot take a 16-bit back buffer, although neither this pair nor R5G6B5
    // itself is on the rejection list.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, FALSE), D3DERR_NOTAVAILABLE);
    d3d->Release();
}

TEST_F(Direct3DConfigTest, EachBehaviourCanFailDeviceCreation)
{
    plat::GetGraphicsConfig().backend = plat::GraphicsBackend::Recording;
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p = WindowedParams(320, 240, D3DFMT_X8R8G8B8);
    // Hardware and mixed vertex processing have faults of their own, so both can be made to fail
    // while software creation still works. This is the situation a caller meets when it tries the
    // behaviours in turn.
    plat::InjectGraphicsFault(plat::GraphicsFault::CreateDeviceHardware, -1, D3DERR_NOTAVAILABLE);
    plat::InjectGraphicsFault(plat::GraphicsFault::CreateDeviceMixed, -1, D3DERR_NOTAVAILABLE);
    IDirect3DDevice8* device = nullptr;
    const DWORD behaviours[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE,
                                D3DCREATE_MIXED_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING};
    // The pure device flag does not change which fault applies: this call counts as a hardware
    // creation, and it is the single hit read back at the end.
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, FakeWindow(), behaviours[0], &p, &device), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, FakeWindow(), behaviours[1], &p, &device), D3DERR_NOTAVAILABLE);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, FakeWindow(), behaviours[2], &p, &device), D3D_OK);
    device->Release();
    EXPECT_EQ(plat::GraphicsFaultHits(plat::GraphicsFault::CreateDeviceHardware), 1);
    d3d->Release();
}

TEST_F(Direct3DConfigTest, FullScreenNeedsAListedModeAndAWindowedInterval)
{
    // The recording backend is chosen before the Direct3D object is made, since this test goes on
    // to create devices from it.
    plat::GetGraphicsConfig().backend = plat::GraphicsBackend::Recording;
    plat::GetGraphicsConfig().adapters[0].modes = {{1024, 768, 60, D3DFMT_X8R8G8B8}};
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    IDirect3DDevice8* device = nullptr;
    D3DPRESENT_PARAMETERS p = WindowedParams(800, 600, D3DFMT_X8R8G8B8);
    // 800 x 600 is not in the one-entry mode list, so full screen is refused. The 1024 x 768
    // request then succeeds, and with a presentation interval that is not the default.
    p.Windowed = FALSE;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, FakeWindow(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3DERR_INVALIDCALL);
    p.BackBufferWidth = 1024;
    p.BackBufferHeight = 768;
    p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, FakeWindow(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3D_OK);
    device->Release();
    // The parameters are rebuilt from scratch to drop the full-screen settings. The interval is
    // then the only thing changed from a plain windowed request, and it alone makes the creation
    // fail.
    p = WindowedParams(800, 600, D3DFMT_X8R8G8B8);
    p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, FakeWindow(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3DERR_INVALIDCALL);
    d3d->Release();
}

TEST_F(RecordingTest, CallsAreLoggedWithTheirArguments)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    device->SetTexture(0, texture);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    D3DLOCKED_RECT locked;
    const RECT rect{0, 0, 64, 32};
    texture->LockRect(0, &locked, &rect, D3DLOCK_DISCARD);
    texture->UnlockRect(0);
    // The texture is unbound before its last reference goes. The unbinding is logged like any
    // other call, while the Release that follows adds no line.
    device->SetTexture(0, nullptr);
    texture->Release();
    // No scene was begun, so this fails. It shows that a failed call is logged too, with its error
    // appended, whereas successful calls carry no result unless they make an object.
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
    // The whole log is compared, so it must hold nothing from the fixture's own setup. States,
    // formats and lock flags appear by name; pools and state values appear as numbers, which is
    // why MANAGED, TRUE and DISABLE each show as 1.
    const std::vector<std::string> expected = {
        "CreateTexture(64, 32, 1, 0x0, A8R8G8B8, 1) -> tex1",
        "SetTexture(0, tex1)",
        "SetRenderState(ALPHABLENDENABLE, 1)",
        "SetTextureStageState(1, COLOROP, 1)",
        "LockRect(tex1[0], 0,0,64,32, DISCARD)",
        "UnlockRect(tex1[0])",
        "SetTexture(0, null)",
        "EndScene() -> D3DERR_INVALIDCALL",
    };
    EXPECT_EQ(plat::GraphicsCallLog(), expected);
    // The open parenthesis keeps SetTextureStageState out of the count, leaving the binding and
    // the unbinding.
    EXPECT_EQ(plat::CountGraphicsCalls("SetTexture("), 2u);
}

TEST_F(RecordingTest, TexturesReportLevelsSizesAndPool)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(100, 60, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture), D3D_OK);
    // Zero levels asks for the full chain: 100 x 60, 50 x 30, 25 x 15, 12 x 7, 6 x 3, 3 x 1 and 1
    // x 1. Each side is halved, rounded down and held at 1 or more.
    EXPECT_EQ(texture->GetLevelCount(), 7u);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Size, 100u * 60u * 2u);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    ASSERT_EQ(texture->GetLevelDesc(6, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 1u);
    // Seven levels are numbered 0 to 6, so 7 is the first one out of range.
    EXPECT_EQ(texture->GetLevelDesc(7, &desc), D3DERR_INVALIDCALL);
    // Measured while the texture is still alive, so that the comparison after Release shows its
    // memory being given back.
    const UINT before = device->GetAvailableTextureMem();
    texture->Release();
    EXPECT_GT(device->GetAvailableTextureMem(), before);
}

TEST_F(RecordingTest, TextureCapsConstrainSizes)
{
    // The fixture's device was made under the old caps. It is released and a new one is created in
    // the same member after the edits, so the limits are in place from the start of its life.
    device->Release();
    device = nullptr;
    plat::GetGraphicsConfig().adapters[0].caps.TextureCaps |= D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY;
    plat::GetGraphicsConfig().adapters[0].caps.MaxTextureWidth = 256;
    D3DPRESENT_PARAMETERS p = WindowedParams(320, 240, D3DFMT_X8R8G8B8);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, FakeWindow(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3D_OK);
    IDirect3DTexture8* texture = nullptr;
    // Each refused size breaks one limit: 100 is not a power of two, 128 x 64 is not square, and
    // 512 is wider than the maximum of 256. 128 x 128 satisfies all three.
    EXPECT_EQ(device->CreateTexture(100, 100, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(128, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->CreateTexture(128, 128, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    texture->Release();
}

// The text only labels a case in failure output; the fault value also selects which creation call
// is tried.
struct CreateFaultCase {
    plat::GraphicsFault fault;
    const char* what;
};

TEST_F(RecordingTest, InjectedCreationFailuresReturnTheirCodeOnce)
{
    const CreateFaultCase cases[] = {{plat::GraphicsFault::CreateTexture, "texture"},
                                     {plat::GraphicsFault::CreateVertexBuffer, "vertex buffer"},
                                     {plat::GraphicsFault::CreateIndexBuffer, "index buffer"},
                                     {plat::GraphicsFault::CreateImageSurface, "image surface"},
                                     {plat::GraphicsFault::GetRenderTarget, "render target"}};
    for (const CreateFaultCase& c : cases) {
        // Makes the object that belongs to the case and hands it back through the common base, so
        // the checks and the release below are written once. The pointer is copied whatever the
        // result: after a failure the caller sees what the call left in a local that started as
        // null.
        auto attempt = [&](IUnknownLite** made) -> HRESULT {
            switch (c.fault) {
            case plat::GraphicsFault::CreateTexture: {
                IDirect3DTexture8* t = nullptr;
                HRESULT hr = device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
                *made = t;
                return hr;
            }
            case plat::GraphicsFault::CreateVertexBuffer: {
                IDirect3DVertexBuffer8* b = nullptr;
                HRESULT hr = device->CreateVertexBuffer(64, 0, kQuadFvf, D3DPOOL_DEFAULT, &b);
                *made = b;
                return hr;
            }
            case plat::GraphicsFault::CreateIndexBuffer: {
                IDirect3DIndexBuffer8* b = nullptr;
                HRESULT hr = device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &b);
                *made = b;
                return hr;
            }
            case plat::GraphicsFault::CreateImageSurface: {
                IDirect3DSurface8* s = nullptr;
                HRESULT hr = device->CreateImageSurface(8, 8, D3DFMT_A8R8G8B8, &s);
                *made = s;
                return hr;
            }
            // Reached for GetRenderTarget only. The call hands out a reference to an existing
            // surface, which has to be released just like a newly created object.
            default: {
                IDirect3DSurface8* s = nullptr;
                HRESULT hr = device->GetRenderTarget(&s);
                *made = s;
                return hr;
            }
            }
        };
        // A count of 1 limits the fault to the first attempt, so the second shows that the device
        // recovers without a reset.
        plat::InjectGraphicsFault(c.fault, 1, E_OUTOFMEMORY);
        // A non-null marker, never dereferenced: the null check after the failed attempt can pass
        // only if the attempt overwrote it.
        IUnknownLite* made = reinterpret_cast<IUnknownLite*>(1);
        EXPECT_EQ(attempt(&made), E_OUTOFMEMORY) << c.what;
        EXPECT_EQ(made, nullptr) << c.what;
        EXPECT_EQ(attempt(&made), D3D_OK) << c.what;
        // This has to be an assertion that stops the test, because the next line calls through the
        // pointer.
        ASSERT_NE(made, nullptr);
        made->Release();
    }
}

TEST_F(RecordingTest, BufferLocksAppendDiscardAndFailOnRequest)
{
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(0x20000, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, kQuadFvf, D3DPOOL_DEFAULT, &vb),
              D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(0xC000, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                        &ib),
              D3D_OK);
    BYTE* first = nullptr;
    BYTE* second = nullptr;
    // The usual streaming pattern: discard at the start of the buffer, then append without
    // overwriting. The second lock must return the same memory 128 bytes further on, so data
    // written earlier in the buffer stays where it was.
    ASSERT_EQ(vb->Lock(0, 128, &first, D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK), D3D_OK);
    // The refused lock does not add a level of locking: the single Unlock below is enough for the
    // next Lock to succeed.
    EXPECT_EQ(vb->Lock(0, 128, &second, 0), D3DERR_INVALIDCALL); // already locked
    vb->Unlock();
    ASSERT_EQ(vb->Lock(128, 128, &second, D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK), D3D_OK);
    EXPECT_EQ(second, first + 128);
    vb->Unlock();
    // The range would end at 0x20000 + 16, beyond the buffer. The refused lock leaves the buffer
    // unlocked, which is why the Unlock after it fails.
    EXPECT_EQ(vb->Lock(0x20000 - 16, 32, &second, 0), D3DERR_INVALIDCALL); // past the end
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);

    plat::InjectGraphicsFault(plat::GraphicsFault::LockIndexBuffer, 1, D3DERR_INVALIDCALL);
    EXPECT_EQ(ib->Lock(0, 12, &first, D3DLOCK_DISCARD), D3DERR_INVALIDCALL);
    // The variable still held an address from the vertex buffer, so null here means that the
    // failing Lock cleared it.
    EXPECT_EQ(first, nullptr);
    // Unlike the fault before it, this one reports success with a null pointer, so a caller that
    // tests only the result would write through null. The lock still counts as taken, and Unlock
    // must succeed.
    plat::InjectGraphicsFault(plat::GraphicsFault::LockVertexBufferNull);
    EXPECT_EQ(vb->Lock(0, 128, &first, D3DLOCK_DISCARD), D3D_OK);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    vb->Release();
    ib->Release();
}

TEST_F(RecordingTest, DrawsAreCheckedAgainstTheirBuffers)
{
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    // Room for four vertices at the stride of 32 set below, and for twelve 16-bit indices; the
    // draw checks are measured against these two sizes.
    device->CreateVertexBuffer(4 * 32, 0, kQuadFvf, D3DPOOL_DEFAULT, &vb);
    device->CreateIndexBuffer(12 * 2, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib);
    BYTE* data = nullptr;
    // Offset and size of zero lock the whole buffer.
    ib->Lock(0, 0, &data, 0);
    // The first six indices stay within vertices 0 to 3. The last six end in 4, one past the
    // buffer's last vertex.
    const uint16_t indices[12] = {0, 1, 2, 2, 3, 0, 0, 1, 2, 2, 3, 4};
    std::memcpy(data, indices, sizeof indices);
    ib->Unlock();
    device->SetVertexShader(kQuadFvf);
    device->SetStreamSource(0, vb, 32);
    device->SetIndices(ib, 0);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3DERR_INVALIDCALL); // outside a scene
    device->BeginScene();
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    // Starting at index 6 reaches the 4 at the end, outside the four vertices from 0 that the call
    // declares.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 6, 2), D3DERR_INVALIDCALL); // index 4 of 4
    // Five triangles need 15 indices and the buffer has 12.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 5), D3DERR_INVALIDCALL); // past the indices
    // Only the primitive type differs from the accepted draw, so the type alone causes the
    // refusal.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    // With a base of 1, index 3 fetches vertex 4, past the end of the vertex buffer, so the draw
    // accepted before now fails.
    device->SetIndices(ib, 1); // the base vertex moves every index
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    device->EndScene();
    EXPECT_EQ(device->SetVertexShader(0x112), D3DERR_INVALIDCALL);
    // Both bindings are cleared before the test gives up its references, so the device is not left
    // pointing at buffers the test is done with.
    device->SetStreamSource(0, nullptr, 0);
    device->SetIndices(nullptr, 0);
    vb->Release();
    ib->Release();
}

TEST_F(RecordingTest, ClearFillsTheBackBufferBytes)
{
    // Corners, not a size: x from 1 up to but not including 3, and y of 1 only. In row 1, pixels 1
    // and 2 take the new colour while 0 and 3 keep the old one.
    const D3DRECT r{1, 1, 3, 2};
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1, 0), D3D_OK);
    ASSERT_EQ(device->Clear(1, &r, D3DCLEAR_TARGET, 0xFFA0B0C0, 1, 0), D3D_OK);
    // The extra flag makes the whole call fail, target included. Had it painted its colour of 0,
    // the pixels read below would not match.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | 2, 0, 1, 0), D3DERR_INVALIDCALL);
    IDirect3DSurface8* target = nullptr;
    ASSERT_EQ(device->GetRenderTarget(&target), D3D_OK);
    D3DSURFACE_DESC desc;
    target->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(desc.Width, 640u);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Pitch counts bytes, so the row offset is added to a byte pointer before the cast to 32-bit
    // pixels.
    const auto* row1 = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + locked.Pitch);
    EXPECT_EQ(row1[0], 0xFF102030u);
    EXPECT_EQ(row1[1], 0xFFA0B0C0u);
    EXPECT_EQ(row1[3], 0xFF102030u);
    target->UnlockRect();
    target->Release();
}

TEST_F(RecordingTest, FramesLeftUnrenderedNeitherFillNorLog)
{
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1, 0), D3D_OK);
    // From here clears and presents report success without touching the pixels. Arguments are
    // still checked, so the bad flag fails as usual, and even that failure stays out of the log.
    plat::GetGraphicsConfig().renderFrames = false;
    plat::ClearGraphicsCallLog();
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFA0B0C0, 1, 0), D3D_OK);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | 2, 0, 1, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(plat::GraphicsCallLog(), std::vector<std::string>());
    // Switched on again before the target is read, so that GetRenderTarget is logged; the count at
    // the end proves that recording resumed.
    plat::GetGraphicsConfig().renderFrames = true;
    IDirect3DSurface8* target = nullptr;
    ASSERT_EQ(device->GetRenderTarget(&target), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The first clear's colour, which shows that the accepted clear to 0xFFA0B0C0 filled nothing.
    EXPECT_EQ(*static_cast<const uint32_t*>(locked.pBits), 0xFF102030u);
    target->UnlockRect();
    target->Release();
    EXPECT_EQ(plat::CountGraphicsCalls("GetRenderTarget"), 1u);
}

} // namespace
} // namespace gfxtest
