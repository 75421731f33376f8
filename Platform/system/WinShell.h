#pragma once
// The shell services: the per-user application-data folder and opening a
// document or address with the desktop's program for it.

#include "Platform/system/WinTypes.h"

#include <string>
#include <vector>

constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// For CSIDL_APPDATA: $XDG_DATA_HOME when it is an absolute path, else
// <home>/.local/share, where the home is $HOME when it is an absolute path,
// else the user's home in the password database. E_FAIL when no home is
// known (told once on stderr) or the path does not fit MAX_PATH characters,
// E_INVALIDARG for any other folder.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);

// Results of ShellExecuteA up to 32 are failures.
constexpr INT SE_ERR_FNF = 2;
constexpr INT SE_ERR_ACCESSDENIED = 5;
constexpr INT SE_ERR_OOM = 8;
constexpr INT SE_ERR_NOASSOC = 31;

// The verb "open" (or none) on a file or an address: the desktop's opener
// (xdg-open) is started with the target as its one argument, never through a
// shell, in its own session, with `folder` as its working folder when given.
// Returns a value above 32 once it has started. Refused: another verb,
// parameters, a target that begins with '-' (SE_ERR_ACCESSDENIED), a file
// that does not exist (SE_ERR_FNF); SE_ERR_NOASSOC when no opener can start.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR target, LPCSTR parameters, LPCSTR folder, INT show);

namespace plat {

// What ShellExecuteA would have started.
struct ShellOpenCall {
    std::string program;
    std::string target;
    std::string folder; // empty: the caller's working folder
};

// While on, ShellExecuteA checks its request as always and records the call
// instead of starting anything.
void RecordShellOpens(bool on);
std::vector<ShellOpenCall> TakeRecordedShellOpens();

// While on, the password database knows no home for the user, as for a user
// id without an entry. Each call lets the missing home be told once again.
void SetUserDatabaseFailure(bool fail);

// The opener program (looked up in PATH); null restores "xdg-open".
void SetShellOpenProgram(const char* program);

} // namespace plat
