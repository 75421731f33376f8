/*
 * Keeps the texts in a hash table whose chains run through the entries themselves. Load reads the
 * header row to choose a column, then unescapes each usable row and passes it to Add. Lookups go
 * through Find, and a failed one goes to Miss, which enters the default text. The lock is taken
 * inside Find, Insert, Clear and GetCount, each for its own work only, so it is not held while a
 * miss is logged.
 */
#include "Engine/foundation/LocalizedText.h"

#include "Engine/foundation/Array.h"
#include "Engine/foundation/CriticalSection.h"
#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/CsvReader.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/TextEncoding.h"

#include <list>

std::atomic<bool> JapaneseTextMode{false};

namespace {

constexpr int BucketCount = 4096;
// Works as a mask because the count is a power of two: the low 12 bits of the hash give an index
// from 0 to 4095.
constexpr int BucketMask = BucketCount - 1;

struct Table {
    // A list, because its nodes stay put as it grows; the buckets and the next pointers refer into
    // them.
    std::list<LocalizedTextEntry> entries;
    LocalizedTextEntry* buckets[BucketCount] = {};
    CriticalSection lock;
};

Table& TheTable()
{
    // Built on first use, so it exists whenever the first caller arrives.
    static Table table;
    return table;
}

// Returns the slot itself so that Insert can replace the head; the caller must hold the lock.
LocalizedTextEntry*& BucketOf(Table& table, const String& key)
{
    return table.buckets[key.GetHash() & BucketMask];
}

bool IsJapanese(const String& language)
{
    static const char* const names[] = {"japanese", "japan", "jap", "jp", "nippon"};
    for (const char* name : names) {
        if (language.CompareNoCase(name) == 0)
            return true;
    }
    return false;
}

// Backslash escapes of the text cells: \\ \n \r \t; before anything else the backslash is dropped.
WString Unescape(const WString& text)
{
    std::u16string result;
    result.reserve(static_cast<size_t>(text.GetLength()));
    const std::u16string& units = text.Std();
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t c = units[i];
        if (c != u'\\') {
            result += c;
            continue;
        }
        // A lone backslash at the very end has nothing to escape and is dropped.
        if (++i == units.size())
            break;
        switch (units[i]) {
        case u'n':
            result += u'\n';
            break;
        case u'r':
            result += u'\r';
            break;
        case u't':
            result += u'\t';
            break;
        default:
            result += units[i];
            break;
        }
    }
    return WString(std::move(result));
}

// The column of language in the header row, 1 when no cell names it.
int LanguageColumn(const Array<WString>& header, const String& language)
{
    // Starts at 1 because column 0 holds the keys.
    for (int i = 1; i < header.GetCount(); ++i) {
        if (NarrowWString(header[i]).CompareNoCase(language) == 0) {
            bool japanese = IsJapanese(language);
            JapaneseTextMode.store(japanese);
            if (japanese)
                Log("Japanese text processing enabled.\n");
            return i;
        }
    }
    return 1;
}

// A wide key as the log shows it: UTF-8, with '?' for units that are no character.
String KeyForLog(const WString& key)
{
    WString shown = key;
    for (int i = 0; i < shown.GetLength(); ++i) {
        if (shown[i] >= 0xD800 && shown[i] <= 0xDFFF)
            shown[i] = u'?';
    }
    return WStringToUtf8(shown);
}

WString Miss(const String& key, const String& keyForLog, const WString& defaultText)
{
    Log("warning: '%s': unknown localized string identifier.\n", keyForLog.CStr());
    // Once entered, the key is found by the next lookup, which therefore does not warn again.
    LocalizedText::Add(key, defaultText);
    return defaultText;
}

}  // namespace

void LocalizedText::Load(const String& path, const String& language)
{
    CsvReader reader(path);
    Array<WString> cells;
    // Also the column used when the file yields no header row.
    int column = 1;
    if (reader.ReadRow(cells))
        column = LanguageColumn(cells, language);
    unsigned int size = 0;
    while (reader.ReadRow(cells)) {
        // The count is tested first to keep the indexing in range; column is at least 1, so
        // cells[0] is covered too.
        if (cells.GetCount() <= column || cells[0].IsEmpty() || cells[column].IsEmpty())
            continue;
        String key = NarrowWString(cells[0]);
        WString value = Unescape(cells[column]);
        Add(key, value);
        // Feeds the log line only: a 10-character key with a 20-unit text adds 10 + 40 + 3 = 53.
        size += static_cast<unsigned int>(key.GetLength() + value.GetLength() * 2 + 3);
    }
    int count = GetCount();
    // The shift divides by 1024 and rounds down, so an empty table reports 16. The count takes in
    // entries made before this load.
    Log("Localized text : %i strings [%u Kb]\n", count, (size + static_cast<unsigned int>(count) * 36 + 16384) >> 10);
}

WString LocalizedText::Get(const char* key)
{
    String k(key);
    return Lookup(k, WidenString(k));
}

WString LocalizedText::Get(const String& key)
{
    return Lookup(key, WidenString(key));
}

WString LocalizedText::Get(const WString& key)
{
    return Lookup(key, key);
}

WString LocalizedText::Lookup(const String& key, const WString& defaultText)
{
    WString value;
    if (Find(key, value))
        return value;
    return Miss(key, key, defaultText);
}

WString LocalizedText::Lookup(const WString& key, const WString& defaultText)
{
    // The table is keyed by narrow strings; the wide original is needed again only for the log.
    String narrow = NarrowWString(key);
    WString value;
    if (Find(narrow, value))
        return value;
    return Miss(narrow, KeyForLog(key), defaultText);
}

bool LocalizedText::Find(const String& key, WString& value)
{
    Table& table = TheTable();
    CriticalSectionLock lock(table.lock);
    // Chains run newest first, so a later Add hides an earlier entry of the same key.
    for (LocalizedTextEntry* entry = BucketOf(table, key); entry; entry = entry->next) {
        if (entry->key.Equals(key)) {
            value = entry->value;
            return true;
        }
    }
    return false;
}

void LocalizedText::Add(const String& key, const WString& value)
{
    LocalizedTextEntry entry;
    entry.key = key;
    entry.value = value;
    Insert(entry);
}

void LocalizedText::Insert(const LocalizedTextEntry& entry)
{
    Table& table = TheTable();
    CriticalSectionLock lock(table.lock);
    LocalizedTextEntry*& head = BucketOf(table, entry.key);
    table.entries.push_back(entry);
    // The stored copy is linked, not the parameter, and it must take the old head before head is
    // overwritten, or the rest of the chain is lost.
    table.entries.back().next = head;
    head = &table.entries.back();
}

void LocalizedText::Clear()
{
    Table& table = TheTable();
    CriticalSectionLock lock(table.lock);
    table.entries.clear();
    // The buckets point into the nodes just freed, so both are reset under one lock.
    for (LocalizedTextEntry*& bucket : table.buckets)
        bucket = nullptr;
}

int LocalizedText::GetCount()
{
    Table& table = TheTable();
    CriticalSectionLock lock(table.lock);
    return static_cast<int>(table.entries.size());
}
