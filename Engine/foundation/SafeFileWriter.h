#pragma once
// Writes a file that holds the player's progress so that a crash or a full disk never leaves
// it torn: the text goes to a new file of the writer's own beside the old one, and only when
// every write, the sync and the close succeeded does the new file replace the old one in one
// rename. The new file takes the old one's permission bits. A successful write also removes
// what earlier writers of the same file left when they were killed before their rename.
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

    // True once the whole file has replaced the old one under its name. A folder that could
    // not be flushed after the rename is logged as a warning, not a failure.
    bool Commit();

    // The writer's own new file (<path>.new.XXXXXX); empty when none could be made.
    const String& GetTempPath() const { return tempPath_; }

private:
    void Abandon();

    String path_;
    String tempPath_;
    FILE* file_ = nullptr;
    long long startedNs_ = -1;  // when the new file was made
    bool failed_ = false;
};
