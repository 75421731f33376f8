#pragma once
// Names read from outside the code (the command line, the level list, the product settings)
// become paths: data files under "Data/", the product's folder under the user's data folder.
// Such a name may not leave its folder: a name with a path separator, a ".." or a drive prefix
// is refused.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"

// False (with the reason logged, naming what the name is for) for a name holding '/' or '\\',
// equal to "..", or starting with a drive prefix such as "C:".
bool IsSafeDataName(const String& name, const char* what);

// "Data/" + name + ".xml".
String GetDataFilePath(const String& name);

// "Data/Levels.xml", or "Data/<name>.xml" for the first "-levelspack <name>" (exact case).
String GetLevelListPath(const Array<String>& arguments);
// "Data/BalanceSettings.xml", or "Data/<name>.xml" for the first "-balance <name>" (any case).
String GetBalancePath(const Array<String>& arguments);
