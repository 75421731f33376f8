#pragma once
// Amounts counted by resource type: costs, stock changes, produce, loot, pile contents, rewards
// and goal targets.

#include "Engine/foundation/Array.h"

class GameStateDump;

// One entry of a set. The dump writes the type first, the reverse of the order here.
struct ResourceAmount {
    int32_t amount = 0;
    int32_t type = -1;

    ResourceAmount() = default;
    ResourceAmount(int32_t resourceType, int32_t value) : amount(value), type(resourceType) {}

    void WriteToDump(GameStateDump& dump) const;
    // Throws on a short read.
    void ReadFromDump(GameStateDump& dump);
};

// Entries in insertion order. Add keeps at most one entry per type and none of amount 0;
// Scale, loading and copying do not, so readers treat 0 as absent and read the first entry of
// a type.
class ResourceSet {
public:
    ResourceSet() = default;
    ResourceSet(int type, int amount) { Add(type, amount); }

    // 0 changes nothing; an entry whose sum reaches 0 is removed.
    void Add(int type, int amount);
    void AddSet(ResourceSet other);
    // The first entry of the type; 0 without one.
    int GetAmount(int type) const;
    // Each amount becomes amount x factor truncated toward zero; entries stay.
    void Scale(float factor);
    ResourceSet Scaled(float factor) const;
    void Clear() { entries_.Clear(); }
    // No entry with a non-zero amount.
    bool IsEmpty() const;
    // A non-zero amount of a type 0..4, the kinds that may lie in a pile.
    bool HasBasicResources() const;

    int GetCount() const { return entries_.GetCount(); }
    const ResourceAmount& operator[](int i) const { return entries_[i]; }
    const ResourceAmount* begin() const { return entries_.begin(); }
    const ResourceAmount* end() const { return entries_.end(); }

    void SaveToDump(GameStateDump& dump) const;
    // Clears, then appends the entries exactly as saved (no merging). Throws on a short read.
    void LoadFromDump(GameStateDump& dump);

private:
    Array<ResourceAmount> entries_;
};

template <>
struct IsByteMovable<ResourceSet> : std::true_type {};
