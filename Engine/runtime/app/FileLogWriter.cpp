/*
 * Keeps only a path between calls and opens the log file anew for each write.
 */
#include "Engine/runtime/app/FileLogWriter.h"

#include "Platform/system/WinFiles.h"

#include <cstdio>

void FileLogWriter::Open(const String& newPath, bool append)
{
    path = newPath;
    if (path.IsEmpty() || append)
        return;
    // Opening with "wt" cuts the file to zero length; nothing is written yet.
    if (FILE* file = plat::FOpen(path.CStr(), "wt"))
        std::fclose(file);
}

void FileLogWriter::Write(const String& text)
{
    if (path.IsEmpty())
        return;
    FILE* file = plat::FOpen(path.CStr(), "at");
    if (!file)
        return;
    std::fwrite(text.CStr(), 1, static_cast<size_t>(text.GetLength()), file);
    std::fclose(file);
}
