/*
 * Wraps Windows file, shell and process calls behind the engine's strings. The existence tests
 * share one directory lookup, and the paths the system returns get forward slashes before they
 * leave. Failures show as false, an empty string or "./", while the functions that make, copy or
 * delete folders report nothing. The user data folder is a process-wide value, "./" until it is
 * set.
 */
#include "Engine/foundation/OsServices.h"

#include "Platform/system/FolderTree.h"
#include "Platform/system/WinFiles.h"
#include "Platform/system/WinFind.h"
#include "Platform/system/WinProcess.h"
#include "Platform/system/WinShell.h"
#include "Platform/system/WinTimer.h"

#include <vector>

namespace {

// The system's '\\' separators become the engine's '/'.
String WithSlashes(char* text)
{
    for (char* c = text; *c; ++c) {
        if (*c == '\\')
            *c = '/';
    }
    return String(text);
}

bool EndsWithSeparator(const String& path)
{
    int length = path.GetLength();
    // The length test comes first, so an empty path never indexes -1.
    return length > 0 && (path.CStr()[length - 1] == '/' || path.CStr()[length - 1] == '\\');
}

bool IsDirectory(const WIN32_FIND_DATAA& entry)
{
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Found as given, and whether it is a folder.
bool FindEntry(const char* path, bool& isDirectory)
{
    if (!path)
        return false;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(path, &entry);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    // Written only when an entry is found; the callers preset it to false.
    isDirectory = IsDirectory(entry);
    FindClose(find);
    return true;
}

String& UserDataFolder()
{
    static String folder("./");
    return folder;
}

}  // namespace

bool FileExists(const char* path)
{
    bool isDirectory = false;
    return FindEntry(path, isDirectory) && !isDirectory;
}

bool FileExists(const String& path)
{
    return FileExists(path.CStr());
}

bool DirectoryExists(const String& path)
{
    bool isDirectory = false;
    return FindEntry(path.CStr(), isDirectory) && isDirectory;
}

bool RemoveFile(const String& path)
{
    return DeleteFileA(path.CStr()) != FALSE;
}

void MakePath(const String& path)
{
    const char* text = path.CStr();
    // Creates each parent in turn: "a/b/c" makes "a", then "a/b", and the full path after the
    // loop. Starting at 1 keeps a leading separator from giving an empty name. Results are
    // ignored, since _mkdir also fails for a folder that already exists.
    for (int i = 1; i < path.GetLength(); ++i) {
        if (text[i] == '/' || text[i] == '\\')
            _mkdir(path.Mid(0, i).CStr());
    }
    if (!path.IsEmpty())
        _mkdir(text);
}

void CopyFolder(const String& source, const String& target)
{
    // The listing refuses a path that ends with a separator; the folder test must not.
    String folder = source;
    // Stops at one character, so a path of just "/" survives.
    while (folder.GetLength() > 1 && EndsWithSeparator(folder))
        folder = folder.Mid(0, folder.GetLength() - 1);
    // Checked before MakePath, so a missing source does not leave an empty target behind.
    if (!DirectoryExists(folder))
        return;
    if (!target.IsEmpty())
        MakePath(target);
    plat::CopyFolderTree(folder.CStr(), target.CStr());
}

void DeleteFolder(const String& path)
{
    if (!path.IsEmpty())
        plat::DeleteFolderTree(path.CStr());
}

String GetExePath()
{
    // An install path may be longer than the system's usual limit.
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        DWORD length = GetModuleFileNameA(nullptr, buffer.data(), size);
        if (length == 0)
            return String();
        // The length excludes the terminator, so a value below size means the path fitted. A cut
        // path returns size itself, and the buffer doubles from 260 to 520 and so on.
        if (length < size)
            return WithSlashes(buffer.data());
        buffer.resize(buffer.size() * 2);
    }
}

String GetCurrentDir()
{
    char buffer[MAX_PATH];
    if (!_getcwd(buffer, MAX_PATH))
        return String("./");
    String folder = WithSlashes(buffer);
    // The result ends with a separator, so a file name can be appended directly; GetAppDataFolder
    // strips it instead.
    return EndsWithSeparator(folder) ? folder : folder + "/";
}

String GetAppDataFolder()
{
    char buffer[MAX_PATH];
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer)))
        return String();
    String folder = WithSlashes(buffer);
    if (EndsWithSeparator(folder))
        folder = folder.Mid(0, folder.GetLength() - 1);
    return folder;
}

String GetUserDataFolder()
{
    return UserDataFolder();
}

void SetUserDataFolder(const String& folder)
{
    UserDataFolder() = folder;
}

bool ShellOpen(const String& target)
{
    HINSTANCE result = ShellExecuteA(nullptr, "open", target.CStr(), nullptr, ".\\", SW_SHOWNORMAL);
    // ShellExecute reports success as a value above 32; the result is not a real instance handle.
    return reinterpret_cast<intptr_t>(result) > 32;
}

void SleepMs(int milliseconds)
{
    // A negative value cast to DWORD would be a huge wait: -1 becomes 0xFFFFFFFF, which Sleep
    // takes as forever.
    Sleep(static_cast<DWORD>(milliseconds < 0 ? 0 : milliseconds));
}
