#pragma once
// The log file: every write opens the file for appending, writes and closes it, so lines from
// the loading thread and the main thread never mix within a line and a crash loses nothing
// already written. A file that cannot be opened is skipped silently.

#include "Engine/foundation/String.h"
#include "Engine/runtime/app/LogListener.h"

class FileLogWriter : public LogListener {
public:
    // Without append, a non-empty path starts the file empty.
    void Open(const String& path, bool append);
    // Nothing while no path is set.
    void Write(const String& text) override;

    const String& GetPath() const { return path; }

private:
    String path;
};
