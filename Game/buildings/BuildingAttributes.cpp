// A building's attributes from the level map, the variables scripts set and its saved record.

#include "Game/buildings/Building.h"

// The attribute table, the variables and the record come with the level's map reader; until
// then a building keeps what its entity part reads and writes.
void Building::ReadXmlAttributes(const XmlAttributeList& attributes)
{
    LevelEntity::ReadXmlAttributes(attributes);
}

void Building::SetVar(const String& variable, const String& value)
{
    LevelEntity::SetVar(variable, value);
}

void Building::Save(GameStateDump& dump, bool basePass)
{
    LevelEntity::Save(dump, basePass);
}

void Building::Load(GameStateDump& dump, bool basePass)
{
    LevelEntity::Load(dump, basePass);
}
