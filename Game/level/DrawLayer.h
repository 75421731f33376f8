#pragma once
// One of the level's draw lists: the members linked behind its sentinel, their depth order and
// their indices. The order is kept between frames, and a sort places again only what changed:
// members that moved, joined or came into view, and those a cycle of the rules left before a
// member that must come first. Every other member is known to follow all that must precede
// it, so a sort costs one scan of the list for each member it places.
//
// The order is the stable one: each member in turn goes as early as the rules let it, and a
// member waits only for those that must be drawn before it. A point behind a rectangle counts,
// for the depth rule, as high on the screen as the highest point in front of that rectangle:
// the depth rule then never asks for what the rectangles forbid, and the rules go round in a
// cycle only where rectangles overlap, where the earliest waiting member goes first. Sorting a
// sorted list changes nothing.

#include <functional>
#include <vector>

class LevelEntity;

class DrawLayer {
public:
    DrawLayer() = default;
    DrawLayer(const DrawLayer&) = delete;
    DrawLayer& operator=(const DrawLayer&) = delete;

    void SetHead(LevelEntity* sentinel) { head = sentinel; }
    LevelEntity* GetHead() const { return head; }

    // Links the member at the front (index 0) and has it placed at the next sort.
    void Link(LevelEntity* member);
    void Unlink(LevelEntity* member);
    // The member's placement changed.
    void Moved(LevelEntity* member);
    void VisibilityChanged(LevelEntity* member, bool shown);
    bool IsChanged() const { return changed; }

    // Places what changed since the last sort; false when nothing did.
    bool Update();
    // Sorts the whole list, whatever the marks say.
    void SortAll();
    // A stable sort by a guess of the depth order, before a first SortAll of members that
    // joined in no particular order: it leaves that sort little to move.
    // Rectangles with no point in front of them go by the key.
    void Arrange(const std::function<float(const LevelEntity& member)>& rectangleKey);
    // The members' indices follow the list again.
    void RefreshIndices();

private:
    struct Slot {
        float x, y, right, bottom, depth;
        bool flat, visible;
    };
    void ReadSlots();
    // Marks for placing every member that may have one that must precede it later in the list.
    void FindSuspects();
    // Each visible point's depth as the depth rule reads it.
    void ComputeDepths();
    void Place();
    void WriteBack();
    // Links the members in the walk's order.
    void Relink();
    bool Before(int first, int second) const;

    LevelEntity* head = nullptr;
    bool changed = false;
    bool indicesStale = false;

    // Scratch of one sort, kept to spare the allocations.
    std::vector<LevelEntity*> members;
    std::vector<Slot> slots;
    std::vector<char> placing;
    std::vector<char> forced;
    std::vector<int> waitingFor;
    std::vector<int> waiting;
    std::vector<int> order;
    std::vector<float> ranks;
    std::vector<float> lowest;
    std::vector<int> byX, byY;
    std::vector<float> least;
    std::vector<float> highestInFront;
    std::vector<float> keys;
};
