/*
 * Chooses which data files to load from the command line. An option's value passes IsSafeDataName
 * before it becomes a path; a missing or refused value gives the default name instead, so callers
 * always get a path.
 */
#include "Game/app/DataPaths.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/StringUtils.h"

namespace {

// The argument after the first one that matches option; null when there is none or the option
// is the last argument.
const String* FindOptionValue(const Array<String>& arguments, const char* option, bool anyCase)
{
    // Stops one short of the end, so the value always exists; an option in last place is ignored.
    for (int i = 0; i + 1 < arguments.GetCount(); ++i) {
        bool match = anyCase ? arguments[i].CompareNoCase(option) == 0 : arguments[i].Equals(option);
        if (match)
            return &arguments[i + 1];
    }
    return nullptr;
}

String GetOptionPath(const Array<String>& arguments, const char* option, bool anyCase,
                     const char* defaultName)
{
    const String* name = FindOptionValue(arguments, option, anyCase);
    // "-balance Hard" gives "Data/Hard.xml", while "-balance a/b" is logged and gives the default.
    // Just the first occurrence counts: after a refusal, later ones are not tried.
    if (name && IsSafeDataName(*name, option))
        return GetDataFilePath(*name);
    return GetDataFilePath(defaultName);
}

}  // namespace

bool IsSafeDataName(const String& name, const char* what)
{
    const char* text = name.CStr();
    bool separator = false;
    // Every byte, also past a NUL that a narrowed wide name may hold.
    for (int i = 0; i < name.GetLength(); ++i)
        separator = separator || text[i] == '/' || text[i] == '\\';
    bool parent = name.Equals("..");
    // For an empty name text[0] is the NUL, so text[1] is not read. The cast keeps bytes above 127
    // within the range isalpha accepts.
    bool drive = crt::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
    if (!separator && !parent && !drive)
        return true;
    Log("error: %s '%s' refused: a name that becomes part of a path may not hold a path "
        "separator, \"..\" or a drive.\n",
        what, EscapeControlCharacters(name).CStr());
    return false;
}

String GetDataFilePath(const String& name)
{
    return String("Data/") + name + ".xml";
}

String GetLevelListPath(const Array<String>& arguments)
{
    return GetOptionPath(arguments, "-levelspack", false, "Levels");
}

String GetBalancePath(const Array<String>& arguments)
{
    return GetOptionPath(arguments, "-balance", true, "BalanceSettings");
}
