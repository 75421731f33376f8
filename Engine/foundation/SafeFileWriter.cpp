#include "Engine/foundation/SafeFileWriter.h"

#include "Platform/system/WinFiles.h"

SafeFileWriter::SafeFileWriter(const String& path) : path_(path), tempPath_(path + ".new")
{
    if (!path.IsEmpty())
        file_ = plat::FOpen(tempPath_.CStr(), "wb");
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
    bool ok = !failed_ && plat::SyncFile(file_);
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    ok = ok && MoveFileExA(tempPath_.CStr(), path_.CStr(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok)
        DeleteFileA(tempPath_.CStr());
    return ok;
}

void SafeFileWriter::Abandon()
{
    if (!file_)
        return;
    std::fclose(file_);
    file_ = nullptr;
    DeleteFileA(tempPath_.CStr());
}
