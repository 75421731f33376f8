/*
 * Opens the file on the first row request, picks a character reader from its first bytes and then
 * splits characters into cells. ReadRow is a small state machine: CellState remembers quotes and a
 * held carriage return, and cell_ collects text until EndCell moves it into the row. The end of
 * the file closes the last cell and row, even inside quotes, and later calls return false.
 */
#include "Engine/foundation/CsvReader.h"

#include "Platform/system/WinFiles.h"

struct CsvReader::CellState {
    bool quoted = false;     // the cell began with a double quote
    bool quoteSeen = false;  // a double quote came after the cell had content
    bool pendingCR = false;  // a carriage return waits to be placed
};

CsvReader::CsvReader(const String& fileName) : fileName_(fileName), cell_(256)
{
}

CsvReader::~CsvReader()
{
    if (file_)
        std::fclose(file_);
}

bool CsvReader::Open()
{
    file_ = plat::FOpen(fileName_.CStr(), "rb");
    if (!file_) {
        // The failure is remembered, so later ReadRow calls return false without trying to open
        // the file again.
        failed_ = true;
        return false;
    }
    unsigned char bom[3] = {0, 0, 0};
    size_t got = std::fread(bom, 1, 3, file_);
    long start = 0;
    if (got >= 2 && bom[0] == 0xFF && bom[1] == 0xFE) {
        readChar_ = ReadUtf16LEChar;
        start = 2;
    } else if (got >= 2 && bom[0] == 0xFE && bom[1] == 0xFF) {
        readChar_ = ReadUtf16BEChar;
        start = 2;
    } else if (got == 3 && bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF) {
        readChar_ = ReadUtf8Char;
        start = 3;
    } else {
        readChar_ = ReadWindows1251Char;
    }
    // Goes back to the first character after the mark. The seek also clears the end-of-file flag
    // that a file shorter than three bytes has just set, so ReadRow can still read it.
    std::fseek(file_, start, SEEK_SET);
    return true;
}

void CsvReader::EndCell(Array<WString>& cells, CellState& state)
{
    cells.Add(WString(cell_.GetData(), static_cast<size_t>(cell_.GetCount())));
    cell_.Clear();
    state.quoted = false;
    state.quoteSeen = false;
}

bool CsvReader::ReadRow(Array<WString>& cells)
{
    cells.Clear();
    // The order matters: Open must run before feof needs a file. An empty file passes this test
    // once and gives one row with one empty cell.
    if (failed_ || (!file_ && !Open()) || std::feof(file_))
        return false;
    cell_.Clear();
    CellState state;
    for (;;) {
        char16_t c = static_cast<char16_t>(readChar_(file_));
        bool endCell = false;
        bool endRow = false;
        // Tested before c is used, because at the end of the file the reader's return value is no
        // character.
        if (std::feof(file_)) {
            endCell = endRow = true;
        } else if (c == u'"') {
            // In "a""b" the quote after a is only noted; the next one finds quoteSeen set, clears
            // it and falls through to be stored as a single quote.
            if (!state.quoteSeen) {
                if (cell_.IsEmpty())
                    state.quoted = true;
                else
                    state.quoteSeen = true;
                continue;
            }
            state.quoteSeen = false;
        } else if (c == u',') {
            // A comma separates cells unless it stands inside quotes that have not been closed.
            endCell = !state.quoted || state.quoteSeen;
        } else if (c == u'\r') {
            // Held back until the next character decides: before a line feed it is dropped,
            // otherwise it is added to the cell first.
            state.pendingCR = true;
            continue;
        } else if (c == u'\n') {
            state.pendingCR = false;
            // Inside open quotes the line feed falls through and becomes part of the cell.
            if (!state.quoted || state.quoteSeen) {
                EndCell(cells, state);
                return true;
            }
        }
        if (state.pendingCR) {
            cell_.Add(u'\r');
            state.pendingCR = false;
        }
        if (endCell) {
            EndCell(cells, state);
            if (endRow)
                return true;
        } else {
            cell_.Add(c);
        }
    }
}
