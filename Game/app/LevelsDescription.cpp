/*
 * Turns the level list's XML into records: a Level element becomes one LevelDescription, appended
 * to CareerLevels in file order. Load walks the nodes and hands each attribute to ApplyAttribute,
 * which asks FindSwitch first and then tries the text, list and point fields. The results live in
 * globals that Load only appends to, so a second call would add the levels again. SetDefaultName
 * names a separate record outside the list.
 */
#include "Game/app/LevelsDescription.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/Exception.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/StringUtils.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlReader.h"
#include "Game/app/DataPaths.h"
#include "Game/app/ValueParsing.h"

Array<LevelDescription> CareerLevels;
Array<LevelDescription> SandboxLevels;
LevelDescription DefaultLevelDescription;
bool LevelsLoaded = false;

namespace {

bool* FindSwitch(LevelDescription& level, const WString& name)
{
    // Each row ties an attribute name to a member pointer, so a new switch needs only its field
    // and a row here.
    const struct {
        const char16_t* name;
        bool LevelDescription::*value;
    } switches[] = {
        {u"roadAvailable", &LevelDescription::roadAvailable},
        {u"fireAvailable", &LevelDescription::fireAvailable},
        {u"hungerAvailable", &LevelDescription::hungerAvailable},
        {u"wishesAvailable", &LevelDescription::wishesAvailable},
        {u"foodBoostAvailable", &LevelDescription::foodBoostAvailable},
    };
    for (const auto& entry : switches) {
        if (crt::wcsicmp(name.CStr(), entry.name) == 0)
            return &(level.*entry.value);
    }
    // Null sends ApplyAttribute on to the other names; an attribute that matches none of them is
    // ignored.
    return nullptr;
}

void ApplyAttribute(LevelDescription& level, const XmlAttribute& attribute)
{
    const WString& name = attribute.name;
    if (bool* value = FindSwitch(level, name)) {
        *value = ValueToBool(attribute.value);
    } else if (crt::wcsicmp(name.CStr(), u"name") == 0) {
        level.name = NarrowWString(attribute.value);
        // A refused name is emptied but its level is still added, so the levels after it keep
        // their positions in the list.
        if (!IsSafeDataName(level.name, "level name"))
            level.name.Clear();
    } else if (crt::wcsicmp(name.CStr(), u"unlock") == 0) {
        SplitWString(attribute.value, u",", level.unlock);
    } else if (crt::wcsicmp(name.CStr(), u"mapPos") == 0) {
        level.mapPos = ValueToIntPoint(attribute.value);
    } else if (crt::wcsicmp(name.CStr(), u"nameMusic") == 0) {
        level.nameMusic = NarrowWString(attribute.value);
    }
}

}  // namespace

void LevelsDescription::Load(const String& path)
{
    try {
        XmlReader reader(path);
        reader.ReadStartElement();
        // A Level's own contents are passed over: no Level inside a Level counts.
        int levelDepth = -1;
        int found = 0;
        // The first pass looks at the node where ReadStartElement left the reader; a Read before
        // it would skip that node.
        for (bool more = !reader.HasError(); more; more = reader.Read()) {
            XmlNodeType type = reader.GetNodeType();
            if (levelDepth >= 0) {
                if (type == XmlNodeType::EndElement && reader.GetDepth() == levelDepth)
                    levelDepth = -1;
            } else if (type == XmlNodeType::Element && reader.GetName() == u"Level") {
                // A fresh record for each element: a switch the file leaves out keeps its default
                // of true.
                LevelDescription level;
                for (const XmlAttribute& attribute : reader.GetAttributes())
                    ApplyAttribute(level, attribute);
                CareerLevels.Add(level);
                ++found;
                levelDepth = reader.GetDepth();
            }
        }
        // Every start of a career level needs an entry: say plainly why none will start.
        if (found == 0)
            Log("error: '%s': no Level element; the career list is empty.\n", path.CStr());
        LevelsLoaded = true;
    }
    ZV_CATCH_TRACE("LevelsDescription::Load")
}

void LevelsDescription::SetDefaultName()
{
    DefaultLevelDescription.name = "menu";
}
