// Creating the device object: the Direct3D object, the adapter choice and its log, the mode
// list, driver information and capabilities, shutting down, and the interface's null device.

#include "RendererTestSupport.h"

#include "Engine/runtime/resources/Image.h"

#include <algorithm>

namespace rendertest {
namespace {

const char kNoHardware[] = "No DirectX 8 rendering hardware were found on your computer.";

// An adapter with the default capabilities and modes, except for the three values that the adapter
// choice is tested with.
plat::GraphicsAdapter Adapter(const char* description, DWORD textures, DWORD vs, DWORD ps)
{
    plat::GraphicsAdapter a;
    a.description = description;
    a.caps = plat::DefaultGraphicsCaps();
    a.caps.MaxSimultaneousTextures = textures;
    a.caps.VertexShaderVersion = vs;
    a.caps.PixelShaderVersion = ps;
    a.modes = plat::DefaultDisplayModes();
    return a;
}

class DeviceCreationTest : public RendererTest {
protected:
    // The configuration itself, not a copy. The adapter choice sees changes made before
    // MakeDevice; later ones show up where the device asks the adapter again, as GetDriverInfo
    // does.
    std::vector<plat::GraphicsAdapter>& Adapters() { return plat::GetGraphicsConfig().adapters; }
};

TEST_F(DeviceCreationTest, OneAdapterIsChosenAndLogged)
{
    // Four 16-bit words, highest first: 0006, 000E, 000A and 1234 are logged as 6.14.10.4660.
    Adapters()[0].driverVersion = 0x0006000E000A1234ull;
    MakeDevice();
    EXPECT_EQ(LogText(), "Initializing Direct3D...\n"
                         "  1 D3D adapters enumerated.\n"
                         "  Video adapter : OpenGL 3.3 rendering device\n"
                         "  Driver : libGL.so.1\n"
                         "  Driver version : 6.14.10.4660\n"
                         "\n");
    EXPECT_EQ(Impl().adapter.index, 0u);
    EXPECT_EQ(Impl().adapter.desktopMode.Width, 1920u);
    EXPECT_EQ(Impl().device, nullptr) << "no device before the first SetMode";
}

struct AdapterCase {
    const char* name;
    std::vector<plat::GraphicsAdapter> adapters;
    const char* chosen;
    bool capsFailureLogged;
};

// The parameter is an index into AdapterCases(), which is built anew for each use.
class AdapterChoiceTest : public DeviceCreationTest, public ::testing::WithParamInterface<int> {};

std::vector<AdapterCase> AdapterCases()
{
    const DWORD vs11 = D3DVS_VERSION(1, 1), vs20 = D3DVS_VERSION(2, 0);
    const DWORD ps11 = D3DPS_VERSION(1, 1), ps20 = D3DPS_VERSION(2, 0);
    std::vector<AdapterCase> cases;
    cases.push_back({"SecondBetterInEveryRespect", {Adapter("A", 2, vs11, ps11), Adapter("B", 4, vs20, ps20)}, "B",
                     false});
    // More textures and newer vertex shaders are not enough: with equal pixel shader versions the
    // earlier adapter stays chosen.
    cases.push_back({"SecondWithEqualPixelShaders", {Adapter("A", 2, vs11, ps11), Adapter("B", 4, vs20, ps11)}, "A",
                     false});
    // C would beat A in all three values, but it is measured against the best so far, which is B,
    // and loses with 3 textures against 4.
    cases.push_back({"ThirdBeatsTheFirstNotTheSecond",
                     {Adapter("A", 2, vs11, ps11), Adapter("B", 4, vs20, ps20), Adapter("C", 3, vs20, ps20)}, "B",
                     false});
    // In this and the next two cases A has the better values and would win if it answered, so
    // choosing B shows that A was skipped.
    AdapterCase noMode{"FirstWithoutDisplayMode", {Adapter("A", 8, vs20, ps20), Adapter("B", 2, vs11, ps11)}, "B",
                       false};
    noMode.adapters[0].failDisplayMode = true;
    cases.push_back(noMode);
    AdapterCase noIdentifier{"FirstWithoutIdentifier", {Adapter("A", 8, vs20, ps20), Adapter("B", 2, vs11, ps11)},
                             "B", false};
    noIdentifier.adapters[0].failIdentifier = true;
    cases.push_back(noIdentifier);
    // Of the three failing queries this is the one that is expected to leave a line in the log.
    AdapterCase noCaps{"FirstWithoutCaps", {Adapter("A", 8, vs20, ps20), Adapter("B", 2, vs11, ps11)}, "B", true};
    noCaps.adapters[0].failCaps = true;
    cases.push_back(noCaps);
    return cases;
}

TEST_P(AdapterChoiceTest, ChoosesTheAdapter)
{
    const AdapterCase c = AdapterCases()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    Adapters() = c.adapters;
    MakeDevice();
    EXPECT_STREQ(Impl().adapter.description, c.chosen);
    EXPECT_NE(LogText().find(std::string("  Video adapter : ") + c.chosen + "\n"), std::string::npos) << LogText();
    // Compares presence with expectation, so a message logged in the wrong case fails as well as a
    // missing one.
    EXPECT_EQ(LogText().find("Failed getting HAL caps.") != std::string::npos, c.capsFailureLogged) << LogText();
}

// The upper bound is exclusive and must equal the number of cases in AdapterCases(): a smaller one
// leaves cases out, a larger one indexes past the end of the vector.
INSTANTIATE_TEST_SUITE_P(Adapters, AdapterChoiceTest, ::testing::Range(0, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest builds the test's name from this, so the case names must
                             // be unique and hold no spaces or punctuation.
                             return std::string(AdapterCases()[static_cast<size_t>(info.param)].name);
                         });

TEST_F(DeviceCreationTest, ConstructionFailuresCarryTheirMessageAndTrace)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture anything and work on the
        // global platform configuration.
        void (*prepare)();
        const char* message;
        const char* trace;
    };
    const Case cases[] = {
        {"no Direct3D object", [] { plat::InjectGraphicsFault(plat::GraphicsFault::CreateDirect3D); },
         "The Direct3D object could not be created due to an internal error.",
         "    at GraphicsD3D8Impl::CreateD3DObject\n    at GraphicsD3D8Impl::ctor\n"},
        {"no adapter that answers", [] { plat::GetGraphicsConfig().adapters[0].failCaps = true; }, kNoHardware,
         "    at GraphicsD3D8Impl::CreateD3DObject\n    at GraphicsD3D8Impl::ctor\n"},
        {"no adapter at all", [] { plat::GetGraphicsConfig().adapters.clear(); }, kNoHardware,
         "    at GraphicsD3D8Impl::CreateD3DObject\n    at GraphicsD3D8Impl::ctor\n"},
    };
    StartApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case did to the adapters. The recording backend and the display
        // source are then chosen again on the fresh configuration, before the case makes its own
        // change.
        plat::ResetGraphicsConfig();
        plat::GetGraphicsConfig().backend = plat::GraphicsBackend::Recording;
        plat::GetGraphicsConfig().displayFromSdl = false;
        c.prepare();
        try {
            // Constructed here and not through MakeDevice, so that the exception of the
            // constructor lands in this handler.
            GraphicsD3D8 failing(app.get());
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.GetMessage().CStr(), c.message);
            // The trace lists the innermost function first: the object creation, then the
            // constructor that called it.
            EXPECT_STREQ(e.GetTrace().CStr(), c.trace);
        }
    }
}

TEST_F(DeviceCreationTest, ModeListHoldsEachResolutionOnceInAdapterOrder)
{
    // Refresh rate and format do not make a mode distinct: the three 800 x 600 entries and the two
    // of 1024 x 768 collapse into one each, at the place of their first appearance.
    Adapters()[0].modes = {{1024, 768, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8},
                           {800, 600, 75, D3DFMT_X8R8G8B8},  {640, 480, 60, D3DFMT_R5G6B5},
                           {800, 600, 60, D3DFMT_R5G6B5},    {1024, 768, 85, D3DFMT_R5G6B5}};
    MakeDevice();
    const Array<DisplayMode>& modes = device->GetModes();
    ASSERT_EQ(modes.GetCount(), 3);
    const int expected[3][2] = {{1024, 768}, {800, 600}, {640, 480}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(modes[i].width, expected[i][0]);
        EXPECT_EQ(modes[i].height, expected[i][1]);
    }
}

TEST_F(DeviceCreationTest, DriverInfoBeforeAndAfterTheFirstMode)
{
    Adapters()[0].description = "Test adapter";
    Adapters()[0].driver = "test.dll";
    Adapters()[0].driverVersion = 0x0001000200030004ull;
    // Given in bytes, 64 shifted left by 20, and reported by GetDriverInfo in megabytes as 64.
    plat::GetGraphicsConfig().textureMemory = 64u << 20;
    MakeDevice();
    DriverInfo before;
    device->GetDriverInfo(before);
    EXPECT_STREQ(before.name.CStr(), "Direct3D 8");
    EXPECT_STREQ(before.description.CStr(), "Test adapter");
    EXPECT_STREQ(before.driverVersion.CStr(), "test.dll, version 1.2.3.4");
    // Texture memory is a figure of the opened device, so it is 0 until a mode has been set.
    EXPECT_EQ(before.textureMemoryMB, 0u);

    OpenMode(true);
    DriverInfo after;
    device->GetDriverInfo(after);
    EXPECT_EQ(after.textureMemoryMB, 64u);

    // The identifier is asked for on every GetDriverInfo call. When that fails, the fixed name is
    // still filled in and the other texts stay empty.
    Adapters()[0].failIdentifier = true;
    DriverInfo onlyName;
    device->GetDriverInfo(onlyName);
    EXPECT_STREQ(onlyName.name.CStr(), "Direct3D 8");
    EXPECT_TRUE(onlyName.description.IsEmpty());
    EXPECT_TRUE(onlyName.driverVersion.IsEmpty());
}

TEST_F(DeviceCreationTest, CapsComeFromTheDeviceOnceItIsOpen)
{
    Adapters()[0].caps.MaxTextureWidth = 2048;
    Adapters()[0].caps.MaxTextureHeight = 1024;
    Adapters()[0].caps.MaxSimultaneousTextures = 4;
    Adapters()[0].caps.PixelShaderVersion = D3DPS_VERSION(1, 4);
    Adapters()[0].caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    MakeDevice();
    OpenMode(true);
    DeviceCaps caps;
    device->GetCaps(caps);
    EXPECT_EQ(caps.maxTextureWidth, 2048);
    EXPECT_EQ(caps.maxTextureHeight, 1024);
    EXPECT_EQ(caps.maxSimultaneousTextures, 4);
    // Major version in the high byte, minor in the low one. D3DPS_VERSION also sets the upper 16
    // bits, which are gone from the reported value.
    EXPECT_EQ(caps.pixelShaderVersion, 0x0104);
    EXPECT_EQ(caps.vertexShaderVersion, 0x0200);
}

TEST_F(DeviceCreationTest, ShutdownReleasesEverythingInOrder)
{
    MakeDevice();
    OpenMode(true);
    ClearLog();
    ClearCalls();
    app->DeleteGraphics();
    // DeleteGraphics has destroyed the object this pointer refers to, so it must not be used any
    // more.
    device = nullptr;
    EXPECT_EQ(LogText(), "Unitializing Direct3D...\n"
                         "  Destroying Direct3D device...\n"
                         "  Destroying Direct3D object...\n");
    // The seven shaders and three buffers go before the device, the device before the object.
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(Calls("DeletePixelShader(").size(), 7u);
    const auto deviceGone = std::find(calls.begin(), calls.end(), "Release(device)");
    ASSERT_NE(deviceGone, calls.end());
    // Nothing from the device's release to the end of the log may start with a shader deletion;
    // rfind with position 0 tests for the prefix. Together with the count of 7 this puts all the
    // deletions before the release.
    for (auto call = deviceGone; call != calls.end(); ++call)
        EXPECT_EQ(call->rfind("DeletePixelShader(", 0), std::string::npos) << *call;
    EXPECT_EQ(calls.back(), "Release(d3d)");
}

TEST_F(DeviceCreationTest, ShutdownWithoutADeviceReleasesTheObjectOnly)
{
    // No mode was set, so there is no Direct3D device, and the log must lack the line about
    // destroying one.
    MakeDevice();
    ClearLog();
    app->DeleteGraphics();
    device = nullptr;
    EXPECT_EQ(LogText(), "Unitializing Direct3D...\n  Destroying Direct3D object...\n");
}

TEST_F(DeviceCreationTest, PlainInterfaceIsANullDevice)
{
    StartApp();
    // The base class itself, whose methods must accept these calls and do nothing visible.
    GraphicsInterface null(app.get());
    bool windowed = false;
    null.SetMode(640, 480, windowed);
    EXPECT_FALSE(windowed);
    DriverInfo info;
    null.GetDriverInfo(info);
    EXPECT_TRUE(info.name.IsEmpty());
    null.BeginFrame();
    const QuadRecord quad = MakeQuad(0, 0, 8, 8, Color32(255, 255, 255, 255));
    null.DrawQuads(nullptr, 1, &quad);
    null.EndFrame();
    null.Present();
    Image image;
    null.ReadBackBuffer(image, IntRect(0, 0, 8, 8), IntPoint(8, 8));
    EXPECT_EQ(image.width, 0);
    // An arbitrary start value that shows whether LockTexture writes to the pitch although it
    // returns null.
    int pitch = 7;
    EXPECT_EQ(null.LockTexture(nullptr, &pitch), nullptr);
    EXPECT_EQ(pitch, 7);
    // None of the calls above may have reached the recording backend.
    EXPECT_TRUE(plat::GraphicsCallLog().empty());
}

} // namespace
} // namespace rendertest
