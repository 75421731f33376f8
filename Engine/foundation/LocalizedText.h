#pragma once
// The process-wide table of the texts the player reads, looked up by dotted key
// ("Hud.Button.Menu") and filled once from a CSV file with one column per language. A missing
// key is logged once and then shows as itself. Lookups may run on any thread while the loading
// thread fills the table: one lock guards it, and texts are handed out as copies.

#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"

#include <atomic>

struct LocalizedTextEntry {
    LocalizedTextEntry* next = nullptr;  // the next entry of the same bucket
    String key;
    WString value;
};

class LocalizedText {
public:
    // Enters the file's column for language (first header cell equal to it ignoring case; else
    // the first text column). Rows without a key or a text are skipped.
    static void Load(const String& path, const String& language);

    // The text of a key; on a miss the key itself.
    static WString Get(const char* key);
    static WString Get(const String& key);
    static WString Get(const WString& key);
    // On a miss: a warning, and the key enters the table with defaultText.
    static WString Lookup(const String& key, const WString& defaultText);
    static WString Lookup(const WString& key, const WString& defaultText);

    static bool Find(const String& key, WString& value);
    // A key added twice keeps both entries; lookups find the newer one.
    static void Add(const String& key, const WString& value);
    static void Clear();
    static int GetCount();

private:
    static void Insert(const LocalizedTextEntry& entry);
};

// Whether the loaded language is Japanese, so that text wraps by the Japanese rules.
extern std::atomic<bool> JapaneseTextMode;
