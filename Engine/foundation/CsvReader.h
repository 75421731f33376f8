#pragma once
// Reads a comma-separated file row by row into wide cells. The file's byte-order mark picks the
// encoding (UTF-16LE, UTF-16BE, UTF-8); a file without one is windows-1251. A cell may be
// quoted to hold commas and line feeds, and a doubled quote inside it is one quote.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/FileCharIo.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"

#include <cstdio>

class CsvReader {
public:
    // Nothing is opened before the first row is read.
    explicit CsvReader(const String& fileName);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // Clears cells and reads the next row into them; false when the file cannot be opened or
    // is at its end. A file that ends with a line feed gives a last row of one empty cell.
    bool ReadRow(Array<WString>& cells);

    bool HasFailed() const { return failed_; }

private:
    struct CellState;

    bool Open();
    // Appends the cell buffer to the row as one cell and starts a new cell.
    void EndCell(Array<WString>& cells, CellState& state);

    bool failed_ = false;
    String fileName_;
    FILE* file_ = nullptr;
    Array<char16_t> cell_;
    FileCharReader readChar_ = nullptr;
};
