#include "Engine/foundation/OsServices.h"

#include "Platform/system/WinFiles.h"
#include "Platform/system/WinFind.h"
#include "Platform/system/WinProcess.h"
#include "Platform/system/WinShell.h"
#include "Platform/system/WinTimer.h"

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
    return length > 0 && (path.CStr()[length - 1] == '/' || path.CStr()[length - 1] == '\\');
}

String WithTrailingSeparator(const String& path)
{
    return EndsWithSeparator(path) ? path : path + "\\";
}

bool IsDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool IsDirectory(const WIN32_FIND_DATAA& entry)
{
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Calls visit(entry) for every entry of folder (which ends with a separator) but "." and "..";
// false when the folder could not be listed.
template <class Visit>
bool ForEachEntry(const String& folder, Visit visit)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + "*.*").CStr(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    do {
        if (!IsDotEntry(entry.cFileName))
            visit(entry);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return true;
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
    while (folder.GetLength() > 1 && EndsWithSeparator(folder))
        folder = folder.Mid(0, folder.GetLength() - 1);
    if (!DirectoryExists(folder))
        return;
    String from = WithTrailingSeparator(source);
    String to = target;
    if (!to.IsEmpty()) {
        MakePath(to);
        to = WithTrailingSeparator(to);
    }
    ForEachEntry(from, [&](const WIN32_FIND_DATAA& entry) {
        if (IsDirectory(entry))
            CopyFolder(from + entry.cFileName, to + entry.cFileName);
        else
            CopyFileA((from + entry.cFileName).CStr(), (to + entry.cFileName).CStr(), FALSE);
    });
}

void DeleteFolder(const String& path)
{
    if (path.IsEmpty())
        return;
    String folder = WithTrailingSeparator(path);
    bool listed = ForEachEntry(folder, [&](const WIN32_FIND_DATAA& entry) {
        if (IsDirectory(entry))
            DeleteFolder(folder + entry.cFileName);
        else
            DeleteFileA((folder + entry.cFileName).CStr());
    });
    if (listed)
        RemoveDirectoryA(folder.CStr());
}

String GetExePath()
{
    char buffer[MAX_PATH];
    if (GetModuleFileNameA(nullptr, buffer, MAX_PATH) == 0)
        return String();
    return WithSlashes(buffer);
}

String GetCurrentDir()
{
    char buffer[MAX_PATH];
    if (!_getcwd(buffer, MAX_PATH))
        return String("./");
    String folder = WithSlashes(buffer);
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
    return reinterpret_cast<intptr_t>(result) > 32;
}

void SleepMs(int milliseconds)
{
    Sleep(static_cast<DWORD>(milliseconds < 0 ? 0 : milliseconds));
}
