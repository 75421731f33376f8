// Metrics, window frames, display settings, the version query and the registry table.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "Platform/window/HeadlessWindow.h"
#include "Platform/window/WinRegistry.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

namespace {

// Checks what the window layer tells a program about its system: window frame sizes, the desktop
// mode, the Windows version and a small registry table. The tests call the Windows API functions
// and change the answers through plat setters, so a setter followed by a query is the usual path.
// That state is shared by the whole process, which is why the fixture resets the layer before and
// after a test. The processor speed test also depends on the machine, since it compares the
// registry with /proc/cpuinfo.
const char* const kVersionKey = "SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION";
const char* const kCpuKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

class SystemInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend is chosen before the reset, so the layer starts over with the headless one
        // in place.
        plat::UseHeadlessWindowBackend();
        plat::ResetWindowLayer();
    }
    void TearDown() override { plat::ResetWindowLayer(); }
};

struct FrameCase {
    const char* name;
    DWORD style;
    RECT expected;  // around the client rectangle (0, 0, 100, 50)
};

TEST_F(SystemInfoTest, AdjustWindowRectAddsTheFrameOfEachStyle) {
    // The numbers come from a sizing frame of 4, a dialog frame of 3, a caption of 19 and a border
    // of 1. An overlapped window thus starts at -(19 + 4) = -23, and one with a caption but no
    // sizing frame at -(19 + 3) = -22. WS_OVERLAPPED is zero, so its caption comes from the
    // absence of WS_POPUP rather than from a bit.
    const FrameCase cases[] = {
        {"overlapped window", WS_OVERLAPPEDWINDOW, {-4, -23, 104, 54}},
        {"windowed mode", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, {-3, -22, 103, 53}},
        {"full screen", WS_POPUP | WS_SYSMENU, {0, 0, 100, 50}},
        {"plain overlapped has a caption", WS_OVERLAPPED, {-3, -22, 103, 53}},
        {"sizing frame only", WS_POPUP | WS_THICKFRAME, {-4, -4, 104, 54}},
        {"border only", WS_POPUP | WS_BORDER, {-1, -1, 101, 51}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // AdjustWindowRect grows the rectangle in place, so the next case needs a fresh one.
        RECT r{0, 0, 100, 50};
        ASSERT_TRUE(AdjustWindowRect(&r, c.style, FALSE));
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST_F(SystemInfoTest, FrameMetricsAreConfigurableAndAgreeWithAdjustWindowRect) {
    EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    // The order is dialog frame, sizing frame, caption, border, as the four different values show
    // below.
    plat::SetFrameMetrics({8, 10, 30, 2});
    EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 8);
    EXPECT_EQ(GetSystemMetrics(SM_CYDLGFRAME), 8);
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 10);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 30);
    EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 2);
    RECT r{0, 0, 1024, 768};
    // Without WS_THICKFRAME the dialog frame counts: the width becomes 1024 + 2 * 8 = 1040 and the
    // top -(30 + 8) = -38.
    AdjustWindowRect(&r, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE);
    EXPECT_EQ(r.right - r.left, 1024 + 2 * GetSystemMetrics(SM_CXDLGFRAME));
    EXPECT_EQ(-r.top, GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYDLGFRAME));
    // An index the layer does not know answers 0.
    EXPECT_EQ(GetSystemMetrics(12345), 0);
}

TEST_F(SystemInfoTest, DisplaySettingsReportTheDesktopOrItsOverride) {
    DEVMODEA mode{};
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1920u);
    EXPECT_EQ(mode.dmPelsHeight, 1080u);
    EXPECT_EQ(mode.dmBitsPerPel, 32u);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);

    // Width, height, bits per pixel and refresh rate, in that order. The override reaches both the
    // display settings and the screen metrics.
    plat::SetDesktopModeOverride({1024, 768, 16, 75});
    DEVMODEW wide{};
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &wide));
    EXPECT_EQ(wide.dmPelsWidth, 1024u);
    EXPECT_EQ(wide.dmBitsPerPel, 16u);
    EXPECT_EQ(wide.dmDisplayFrequency, 75u);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);

    EXPECT_FALSE(EnumDisplaySettingsW(nullptr, 0, &wide));  // no mode list
    // A null device name means the one desktop; a named second display is refused, and so is a
    // null result structure.
    EXPECT_FALSE(EnumDisplaySettingsA("\\\\.\\DISPLAY2", ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, nullptr));
    plat::ClearDesktopModeOverride();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
}

TEST_F(SystemInfoTest, VersionQueryAnswersTheConfiguredVersion) {
    OSVERSIONINFOA info{};
    // The caller must fill in the size first: the query checks it, as the wrong size of 12 shows
    // at the end.
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);

    plat::SetPlatformVersion(5, 1);
    OSVERSIONINFOW wide{};
    wide.dwOSVersionInfoSize = sizeof wide;
    ASSERT_TRUE(GetVersionExW(&wide));
    EXPECT_EQ(wide.dwMajorVersion, 5u);

    plat::SetPlatformVersionQueryFails(true);
    EXPECT_FALSE(GetVersionExW(&wide));
    // The failure switch stays on until it is cleared. It is cleared here so that the next refusal
    // can come only from the wrong size.
    plat::SetPlatformVersionQueryFails(false);
    wide.dwOSVersionInfoSize = 12;
    EXPECT_FALSE(GetVersionExW(&wide));
}

// Reads a text value in two calls: the first passes no buffer and learns type and size, the second
// fetches the bytes. On failure it returns an empty string and leaves the error code in result. It
// uses EXPECT because a gtest ASSERT needs a function that returns void.
std::string ReadText(HKEY key, const char* name, LONG* result) {
    DWORD type = 0;
    DWORD size = 0;
    *result = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
    if (*result != ERROR_SUCCESS) return {};
    EXPECT_EQ(type, REG_SZ);
    // The filler is not zero, so the terminator found below must have been written by the query.
    std::string text(size, '?');
    *result = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()), &size);
    EXPECT_EQ(text.back(), '\0');  // the size counts the terminator
    text.pop_back();
    return text;
}

TEST_F(SystemInfoTest, RegistryHoldsTheWindowsVersionAsText) {
    HKEY key = nullptr;
    // The path is in lower case on purpose: key lookup ignores case.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\microsoft\\windows nt\\currentversion", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    LONG result;
    EXPECT_EQ(ReadText(key, "CurrentVersion", &result), "6.1");
    EXPECT_EQ(result, ERROR_SUCCESS);

    char small[2];
    DWORD size = sizeof small;
    // "6.1" needs 4 bytes with its terminator and the buffer has 2, so the call fails but still
    // reports the needed size.
    EXPECT_EQ(RegQueryValueExA(key, "CurrentVersion", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(RegQueryValueExA(key, "NoSuchValue", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed handle stays invalid for a second close as well as for queries.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExA(key, "CurrentVersion", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);

    // A parent of a stored key opens too; other roots hold nothing.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kVersionKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // The variable still held the closed handle from above, so null shows that a failed open
    // clears it.
    EXPECT_EQ(key, nullptr);
}

TEST_F(SystemInfoTest, RegistryValuesAndKeysCanBeChangedOrRemoved) {
    plat::SetRegistryString(kVersionKey, "CurrentVersion", "5.1");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kVersionKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    LONG result;
    // Value names ignore case too.
    EXPECT_EQ(ReadText(key, "currentversion", &result), "5.1");
    // The key is still open here, and the next read through it misses the value: an open handle
    // sees later changes to the table.
    plat::RemoveRegistryValue(kVersionKey, "CurrentVersion");
    ReadText(key, "CurrentVersion", &result);
    EXPECT_EQ(result, ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);

    // Removing a parent takes the keys below it along.
    plat::RemoveRegistryKey("SOFTWARE\\MICROSOFT");
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kVersionKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

    // A reset restores the default table, including the removed key and the replaced value.
    plat::ResetWindowLayer();
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kVersionKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(ReadText(key, "CurrentVersion", &result), "6.1");
    RegCloseKey(key);
}

TEST_F(SystemInfoTest, ProcessorSpeedIsADwordWhenTheSystemKnowsIt) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    const std::string text((std::istreambuf_iterator<char>(cpuinfo)), std::istreambuf_iterator<char>());
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCpuKey, 0, KEY_READ, &key);
    // Without a "cpu MHz" line the key itself must be missing, not hold a zero. A file that cannot
    // be opened leaves the text empty and takes the same branch.
    if (text.find("cpu MHz") == std::string::npos) {
        EXPECT_EQ(opened, ERROR_FILE_NOT_FOUND);
        return;
    }
    ASSERT_EQ(opened, ERROR_SUCCESS);
    DWORD type = 0;
    DWORD mhz = 0;
    DWORD size = sizeof mhz;
    ASSERT_EQ(RegQueryValueExA(key, "~MHz", nullptr, &type, reinterpret_cast<BYTE*>(&mhz), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    EXPECT_GT(mhz, 0u);
    RegCloseKey(key);

    // A set value replaces the measured one. The lookup below spells the name "~MHZ", so case is
    // ignored here as well.
    plat::SetRegistryDword(kCpuKey, "~MHz", 1234);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCpuKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    RegQueryValueExA(key, "~MHZ", nullptr, nullptr, reinterpret_cast<BYTE*>(&mhz), &size);
    EXPECT_EQ(mhz, 1234u);
    RegCloseKey(key);
}

} // namespace
