// The platform version query and a small read-only registry.

#include "Platform/window/WinRegistry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "Platform/window/WindowConfig.h"
#include "Platform/window/WindowLayer.h"

namespace {

// Both paths go through KeyPath before use, so their letter case here does not matter.
const char* const kVersionKey = "SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION";
const char* const kProcessorKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// The type tells which member counts: text for REG_SZ, number for REG_DWORD.
struct Value {
    DWORD type = REG_SZ;
    std::string text;
    DWORD number = 0;
};

struct State {
    bool ready = false;
    int major = 6;
    int minor = 1;
    bool versionFails = false;
    std::map<std::string, std::map<std::string, Value>> keys;  // upper-case path -> upper-case name
    // Handles map to paths rather than to entries, so a key removed while open leaves no dangling
    // pointer; queries on it then find nothing.
    std::map<HKEY, std::string> open;
    // Only counts up, even across ResetSystemInfo, so a stale handle does not come to mean a key
    // opened later.
    uintptr_t nextKey = 0x1000;
};

State& S();

// Null becomes the empty string. Only a to z change, so other bytes, UTF-8 included, stay as they
// are.
std::string Upper(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// Brings each path to the one form used as map key: "/Software/Foo/" becomes "SOFTWARE\FOO".
// Doubled separators inside the path are kept.
std::string KeyPath(const char* path) {
    std::string s = Upper(path);
    for (char& c : s)
        if (c == '/') c = '\\';
    while (!s.empty() && s.back() == '\\') s.pop_back();
    while (!s.empty() && s.front() == '\\') s.erase(0, 1);
    return s;
}

// "cpu MHz : 2995.204" of the first processor, when the OS lists it.
std::optional<DWORD> CpuMhz() {
    FILE* file = std::fopen("/proc/cpuinfo", "r");
    if (!file) return std::nullopt;
    char line[512];
    std::optional<DWORD> mhz;
    // Stops at the first line that gives a positive number: 2995.204 is rounded to 2995. A
    // matching line without a usable number is passed over.
    while (!mhz && std::fgets(line, sizeof line, file)) {
        if (std::strncmp(line, "cpu MHz", 7) != 0) continue;
        const char* colon = std::strchr(line, ':');
        const double value = colon ? std::strtod(colon + 1, nullptr) : 0.0;
        if (value > 0.0) mhz = static_cast<DWORD>(std::lround(value));
    }
    std::fclose(file);
    return mhz;
}

// Works on the state it is given, because calling S() here, with ready still false, would start
// the set-up again without end. Open handles are not touched.
void SetDefaults(State& s) {
    s.major = 6;
    s.minor = 1;
    s.versionFails = false;
    s.keys.clear();
    s.keys[KeyPath(kVersionKey)]["CURRENTVERSION"] = {REG_SZ, "6.1", 0};
    // With no speed to report the processor key is not created at all, so opening it fails.
    if (const std::optional<DWORD> mhz = CpuMhz()) s.keys[KeyPath(kProcessorKey)]["~MHZ"] = {REG_DWORD, "", *mhz};
    s.ready = true;
}

State& S() {
    static State state;
    if (!state.ready) SetDefaults(state);
    return state;
}

template <typename Info>
BOOL FillVersion(Info* info) {
    State& s = S();
    // The caller must fill in the size beforehand; it has to match the narrow or the wide
    // structure exactly.
    if (!info || info->dwOSVersionInfoSize != sizeof(Info) || s.versionFails) return FALSE;
    info->dwMajorVersion = static_cast<DWORD>(s.major);
    info->dwMinorVersion = static_cast<DWORD>(s.minor);
    info->dwBuildNumber = 7601;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    info->szCSDVersion[0] = 0;
    return TRUE;
}

// The key itself or one of its sub-keys.
bool IsAtOrBelow(const std::string& key, const std::string& path) {
    if (key == path) return true;
    // The character after the prefix must be a separator: "A\B" lies below "A", but "AB" does not.
    return key.size() > path.size() && key.compare(0, path.size(), path) == 0 && key[path.size()] == '\\';
}

// Parents are not stored; they exist through their sub-keys. "SOFTWARE\MICROSOFT" can be opened
// because the version key lies below it.
bool KeyExists(const State& s, const std::string& path) {
    for (auto& [key, values] : s.keys)
        if (IsAtOrBelow(key, path)) return true;
    return false;
}

} // namespace

namespace plat {

void ResetSystemInfo() {
    State& s = S();
    SetDefaults(s);
    // Handles from before the reset become invalid, as SetDefaults leaves this table alone.
    s.open.clear();
}

void SetPlatformVersion(int major, int minor) {
    // Changes what the version query answers, not the CurrentVersion text in the registry, which
    // is a separate value.
    S().major = major;
    S().minor = minor;
}

void SetPlatformVersionQueryFails(bool fails) { S().versionFails = fails; }

void SetRegistryString(const char* keyPath, const char* valueName, const char* value) {
    // Creates the key if needed and replaces an earlier value of that name, its type included.
    S().keys[KeyPath(keyPath)][Upper(valueName)] = {REG_SZ, value ? value : "", 0};
}

void SetRegistryDword(const char* keyPath, const char* valueName, DWORD value) {
    S().keys[KeyPath(keyPath)][Upper(valueName)] = {REG_DWORD, "", value};
}

void RemoveRegistryValue(const char* keyPath, const char* valueName) {
    auto it = S().keys.find(KeyPath(keyPath));
    // The key stays even when its last value goes, so it can still be opened.
    if (it != S().keys.end()) it->second.erase(Upper(valueName));
}

void RemoveRegistryKey(const char* keyPath) {
    const std::string path = KeyPath(keyPath);
    std::erase_if(S().keys, [&](const auto& entry) { return IsAtOrBelow(entry.first, path); });
}

} // namespace plat

BOOL WINAPI GetVersionExA(OSVERSIONINFOA* info) { return FillVersion(info); }
BOOL WINAPI GetVersionExW(OSVERSIONINFOW* info) { return FillVersion(info); }

LONG WINAPI RegOpenKeyExA(HKEY root, LPCSTR subKey, DWORD, REGSAM, HKEY* result) {
    if (!result) return ERROR_INVALID_HANDLE;
    *result = nullptr;
    State& s = S();
    const std::string path = KeyPath(subKey);
    if (root != HKEY_LOCAL_MACHINE || !KeyExists(s, path)) return ERROR_FILE_NOT_FOUND;
    // Each open gets a handle of its own, even for the same path, and each has to be closed
    // separately.
    const HKEY key = reinterpret_cast<HKEY>(s.nextKey++);
    s.open[key] = path;
    *result = key;
    return ERROR_SUCCESS;
}

LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
    State& s = S();
    auto open = s.open.find(key);
    if (open == s.open.end()) return ERROR_INVALID_HANDLE;
    auto values = s.keys.find(open->second);
    // Reached for a key that exists only as a parent, or that was removed while open.
    if (values == s.keys.end()) return ERROR_FILE_NOT_FOUND;
    auto found = values->second.find(Upper(valueName));
    if (found == values->second.end()) return ERROR_FILE_NOT_FOUND;

    const Value& value = found->second;
    // The terminating NUL counts, so "6.1" needs 4 bytes.
    const DWORD needed = value.type == REG_DWORD ? 4 : static_cast<DWORD>(value.text.size() + 1);
    if (type) *type = value.type;
    // Without a buffer this is a query for type and size, and succeeds.
    if (!data) {
        if (dataSize) *dataSize = needed;
        return ERROR_SUCCESS;
    }
    if (!dataSize) return ERROR_INVALID_PARAMETER;
    // Nothing is copied when the buffer is too small; the caller learns the size to come back
    // with.
    if (*dataSize < needed) {
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    if (value.type == REG_DWORD) {
        // Lowest byte first, as Windows stores it, whatever the host's byte order: 2995 (0x0BB3)
        // gives B3 0B 00 00.
        for (int i = 0; i < 4; ++i) data[i] = static_cast<BYTE>(value.number >> (8 * i));
    } else {
        std::memcpy(data, value.text.c_str(), needed);
    }
    *dataSize = needed;
    return ERROR_SUCCESS;
}

// erase returns how many entries went, so closing a handle twice reports an invalid handle.
LONG WINAPI RegCloseKey(HKEY key) { return S().open.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }
