#pragma once
// Small text helpers: numeric tuples, splitting, trimming and cutting a path into its parts.
// Formatting into strings is in FormatString.h.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"

// Each writes its target only when every value parsed, and says whether it did.
bool ParseVector2(const WString& text, Vector2& target);  // "%f %f"
bool ParseIntRect(const WString& text, IntRect& target);  // "%i %i %i %i": x, y, width, height
bool ParseRect(const WString& text, Rect& target);        // "%f %f %f %f"

// Clears pieces, then appends the text between delimiters (any unit of the set): a delimiter
// always ends a piece, even an empty one; what follows the last delimiter is appended only when
// it is not empty. An empty text gives no pieces.
void SplitWString(const WString& text, const char16_t* delimiters, Array<WString>& pieces);
void SplitString(const String& text, const char* delimiters, Array<String>& pieces);

// Without leading and trailing white space.
WString TrimWString(const WString& text);

// For the log: every control byte (below 32, and 127) as "\xNN", so that a name read from data
// cannot break or forge log lines.
String EscapeControlCharacters(const String& text);

// "C:/Games/x/app.exe" gives "C:", "/Games/x/", "app" and ".exe". '/' and '\\' both separate;
// every part is empty when the path has none of it.
void SplitPath(const String& path, String& drive, String& directory, String& name, String& extension);
