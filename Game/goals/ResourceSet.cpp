/*
 * Does the arithmetic on typed amounts, searching one unsorted array from the front. Single
 * changes and whole sets both go through Add, which merges by type and limits the sums. Saving and
 * loading bypass it and copy entry by entry, so a set comes back with the same entries in the same
 * order.
 */
#include "Game/goals/ResourceSet.h"

#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/MathUtils.h"

void ResourceAmount::WriteToDump(GameStateDump& dump) const
{
    dump.WriteInt32(type);
    dump.WriteInt32(amount);
}

void ResourceAmount::ReadFromDump(GameStateDump& dump)
{
    type = dump.ReadInt32();
    amount = dump.ReadInt32();
}

void ResourceSet::Add(int type, int amount)
{
    if (amount == 0)
        return;
    for (int i = 0; i < entries_.GetCount(); ++i) {
        if (entries_[i].type != type)
            continue;
        // Amounts from maps and saves can be anything: the sum stops at the int range.
        entries_[i].amount = SaturateToInt(static_cast<long long>(entries_[i].amount) + amount);
        // Adding -5 to an entry of 5 ends here. Removing inside the loop does no harm, because the
        // return follows before the index is used again.
        if (entries_[i].amount == 0)
            entries_.RemoveAt(i);
        return;
    }
    // A negative amount of a new type is stored as it is; nothing here stops at zero.
    entries_.Add(ResourceAmount(type, amount));
}

// The parameter is a copy, so a set can be added to itself: the loop walks the copy while Add
// changes entries_.
void ResourceSet::AddSet(ResourceSet other)
{
    for (const ResourceAmount& entry : other)
        Add(entry.type, entry.amount);
}

int ResourceSet::GetAmount(int type) const
{
    for (const ResourceAmount& entry : entries_) {
        if (entry.type == type)
            return entry.amount;
    }
    return 0;
}

void ResourceSet::Scale(float factor)
{
    // With a factor of 0.5, 7 becomes 3, -7 becomes -3, and 1 becomes 0 but keeps its entry.
    for (ResourceAmount& entry : entries_)
        entry.amount = static_cast<int32_t>(static_cast<float>(entry.amount) * factor);
}

ResourceSet ResourceSet::Scaled(float factor) const
{
    ResourceSet copy(*this);
    copy.Scale(factor);
    return copy;
}

bool ResourceSet::IsEmpty() const
{
    for (const ResourceAmount& entry : entries_) {
        if (entry.amount != 0)
            return false;
    }
    return true;
}

bool ResourceSet::HasBasicResources() const
{
    for (const ResourceAmount& entry : entries_) {
        if (entry.amount != 0 && entry.type >= 0 && entry.type <= 4)
            return true;
    }
    return false;
}

void ResourceSet::SaveToDump(GameStateDump& dump) const
{
    dump.WriteInt32(entries_.GetCount());
    for (const ResourceAmount& entry : entries_)
        entry.WriteToDump(dump);
}

void ResourceSet::LoadFromDump(GameStateDump& dump)
{
    // If a read throws partway, the old entries are gone and those read so far remain.
    Clear();
    // Each entry is two int32.
    const int32_t count = dump.ReadCount(8);
    for (int32_t i = 0; i < count; ++i) {
        ResourceAmount entry;
        entry.ReadFromDump(dump);
        entries_.Add(entry);
    }
}
