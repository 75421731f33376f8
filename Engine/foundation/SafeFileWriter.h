#pragma once
// Writes a file that holds the player's progress so that a crash or a full disk never leaves
// it torn: the text goes to a new file beside the old one, and only when every write, the sync
// and the close succeeded does the new file replace the old one in one rename.
//
//     SafeFileWriter writer(path);
//     ... writer.Write(...) or fwrite/fputc on writer.GetFile() ...
//     if (!writer.Commit()) { the old file is as it was }

#include "Engine/foundation/String.h"

#include <cstddef>
#include <cstdio>

class SafeFileWriter {
public:
    // Creates the new file; IsOpen tells whether that worked.
    explicit SafeFileWriter(const String& path);
    // Without a successful Commit, the new file is removed and the old one stays.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // Null when the new file could not be created. Writes through it are checked at Commit.
    FILE* GetFile() const { return file_; }
    bool Write(const void* data, size_t size);

    // True only when the whole file is on disk under its own name.
    bool Commit();

    const String& GetTempPath() const { return tempPath_; }

private:
    void Abandon();

    String path_;
    String tempPath_;
    FILE* file_ = nullptr;
    bool failed_ = false;
};
