#pragma once
// The level map file "Data/Levels/<name>.xml": the level's look and ambience in the root's
// attributes, then the objects standing on it, named points, road and square lists and goals,
// read into a freshly made level before it is attached and started.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"

class LevelScreen;
class XmlReader;
struct GridCell;

class Map {
public:
    // Reads the whole file into the level. False when the file was damaged: missing,
    // unreadable, not well-formed or cut before its root closed (the reader has logged why).
    // What was read stays in the level for the caller to discard. Exceptions from the objects
    // made pass through with this operation in their trace.
    static bool LoadFromXml(LevelScreen& level, const String& path);

private:
    Map(LevelScreen& level, const String& path, XmlReader& reader) : level(level), path(path), reader(reader) {}

    bool ReadRoot();
    void ApplyRootAttributes();
    void ReadElement();

    void ReadBuilding();
    void ReadPile();
    void ReadChest();
    void ReadPeopleEntry();
    void ReadResourceEmitter();
    void ReadWave(int coast);
    void ReadDecor();
    void ReadNpc();
    void ReadHumanPoint();
    void ReadEnemyEmitter();
    void ReadWayPoint();
    template <class Apply>
    void ReadCells(Apply apply);
    void ReadGoals();

    // The value of the first attribute of that name in any case, or of exactly that name.
    const WString* Find(const char16_t* name) const;
    const WString* FindExact(const char16_t* name) const;
    // A "count" of the decor: nothing for 0 or less, a warning and nothing above the cap.
    bool AcceptDecorCount(int count, const String& decorName) const;
    // The same for critters and flying decor, and within the map's bound on all of them.
    bool TakeDecorObjects(int count, const String& decorName);

    LevelScreen& level;
    String path;
    XmlReader& reader;
    int decorObjectsMade = 0;
};

// The cell list of the element the reader stands on: its "count" n and, as text, 2n integers
// (column, row of each cell). A pair off the grid leaves a null slot; a missing or non-positive
// count, or any other number of integers, gives an empty list. The reader is left on the
// element's end.
void ReadCellList(LevelScreen& level, XmlReader& reader, Array<GridCell*>& cells);

// On a start tag: on to its end, children included (the reader's own Skip goes one node further).
void SkipElement(XmlReader& reader);

// The text content of the element the reader stands on, its children's own text left out;
// separator goes between text pieces that comments or child elements part. The reader is left
// on the element's end.
WString ReadElementText(XmlReader& reader, const char16_t* separator);

// The most objects one Decor element may make, and the most critters and flying decor of a map.
constexpr int MaxDecorCount = 1000;
