#include "Engine/foundation/SafeFileWriter.h"

#include "Engine/foundation/Log.h"
#include "Platform/system/WinFiles.h"

#include <string>

SafeFileWriter::SafeFileWriter(const String& path) : path_(path)
{
    if (path.IsEmpty())
        return;
    // A file of this writer's own: another writer of the same path, or a leftover of a killed
    // process, never shares it.
    std::string created;
    file_ = plat::CreateNewFileBeside(path.CStr(), created);
    tempPath_ = String(created.c_str());
    startedNs_ = plat::WriteTimeOf(file_);
}

SafeFileWriter::~SafeFileWriter()
{
    Abandon();
}

bool SafeFileWriter::Write(const void* data, size_t size)
{
    if (!file_ || (size > 0 && std::fwrite(data, 1, size, file_) != size))
        failed_ = true;
    return !failed_;
}

bool SafeFileWriter::Commit()
{
    if (!file_)
        return false;
    // A save keeps the permissions the player gave the file.
    bool ok = !failed_ && plat::TakePermissions(file_, path_.CStr()) && plat::SyncFile(file_);
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    // Once the rename is done the new bytes are the file, whatever the folder's flush says.
    if (!ok || !MoveFileExA(tempPath_.CStr(), path_.CStr(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(tempPath_.CStr());
        return false;
    }
    if (!plat::SyncFolderOf(path_.CStr()))
        Log("warning: The folder of '%s' could not be flushed to disk.\n", path_.CStr());
    // Only files older than this write: a writer still at work has written since it began.
    if (startedNs_ >= 0) {
        if (int removed = plat::RemoveStaleFilesBeside(path_.CStr(), startedNs_))
            Log("  %i unfinished copies of '%s' left by earlier writes removed.\n", removed, path_.CStr());
    }
    return true;
}

void SafeFileWriter::Abandon()
{
    if (!file_)
        return;
    std::fclose(file_);
    file_ = nullptr;
    DeleteFileA(tempPath_.CStr());
}
