#pragma once
// The career maps' goals of the building and event-counting kinds, written inside each map's
// "Goals" element.

class XmlText;

// Met from the start, so the first level stays winnable as it opens.
void WriteTest1BuildingAndEventGoals(XmlText& xml);
// Goals that wait for fire, repair, garbage, wishes, enemies, sources, hidden-object scenes and
// kick-aways; the developer keys win the level.
void WriteTest2BuildingAndEventGoals(XmlText& xml);
// Met from the start, so the last level leads straight on.
void WriteTest3BuildingAndEventGoals(XmlText& xml);
