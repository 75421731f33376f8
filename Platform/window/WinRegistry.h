#pragma once
// The platform version query and the read-only registry calls the engine makes.
// Our own declarations: the registry is a small table of the values a Windows
// machine would hold (see plat::SetRegistryString and friends in WindowConfig.h).

#include "Platform/system/WinTypes.h"

#ifndef WINAPI
#define WINAPI
#endif

template <typename Char>
struct VersionInfoFields {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    Char szCSDVersion[128];
};
typedef VersionInfoFields<char> OSVERSIONINFOA;
typedef VersionInfoFields<WCHAR> OSVERSIONINFOW;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// FALSE when the size field is not that of the structure, or when made to fail.
BOOL WINAPI GetVersionExA(OSVERSIONINFOA* info);
BOOL WINAPI GetVersionExW(OSVERSIONINFOW* info);

typedef DWORD REGSAM;
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_DWORD = 4;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_READ = 0x00020019;

inline HKEY HkeyFromValue(ULONG_PTR v) { return reinterpret_cast<HKEY>(v); }
#define HKEY_CURRENT_USER (HkeyFromValue(static_cast<ULONG_PTR>(static_cast<LONG>(0x80000001u))))
#define HKEY_LOCAL_MACHINE (HkeyFromValue(static_cast<ULONG_PTR>(static_cast<LONG>(0x80000002u))))

// Key paths and value names are matched ignoring ASCII case, as the registry does.
LONG WINAPI RegOpenKeyExA(HKEY root, LPCSTR subKey, DWORD options, REGSAM access, HKEY* result);
// Text values come with their terminating NUL counted in the size.
LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                             DWORD* dataSize);
LONG WINAPI RegCloseKey(HKEY key);
