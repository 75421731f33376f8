#pragma once
// The two ways goals are made: from the children of a level map's "Goals" element, and from the
// goal list record of a saved level (int32 count, then per goal its kind as int32 and its
// record).

class GameStateDump;
class Goal;
class LevelScreen;
class XmlReader;

// The goal of a kind number 0..15 for the level; null for any other number.
Goal* CreateGoalOfKind(int kind, LevelScreen* level);

// The goal the element names (its name, in any case, is the kind's), with the element's
// attributes read in document order, started unless it waits for a script or another goal.
// Null for any other element. The reader stays on the element.
Goal* CreateGoalFromXml(XmlReader& reader, LevelScreen* level);

void SaveGoalsToDump(GameStateDump& dump, LevelScreen* level);
// Appends each goal read to the level's goals. A short dump or an impossible count throws the
// dump's read error, a kind outside 0..15 an error of its own; the goals read before it stay
// with the level.
void LoadGoalsFromDump(GameStateDump& dump, LevelScreen* level);
