/*
 * Pins down a small ordered list of resource types and amounts: adding merges by type, scaling
 * works on each entry, and a dump stores the entries one after the other. Most checks turn the set
 * into a vector of pairs, so the order of the entries counts as well as their amounts. Adding
 * removes an entry whose sum is zero, whereas scaling and loading leave the list as it results, so
 * the number of entries and emptiness are separate questions.
 */
#include "Game/goals/ResourceSet.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Game/goals/ResourceTypes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<int, int>>;  // (type, amount) in order

Entries EntriesOf(const ResourceSet& set)
{
    Entries entries;
    for (const ResourceAmount& entry : set)
        entries.emplace_back(entry.type, entry.amount);
    return entries;
}

TEST(ResourceSetTest, DefaultEntryIsNothing)
{
    ResourceAmount entry;
    EXPECT_EQ(entry.amount, 0);
    EXPECT_EQ(entry.type, ResourceNone);
    ResourceAmount wood(ResourceWood, 7);
    EXPECT_EQ(wood.type, ResourceWood);
    EXPECT_EQ(wood.amount, 7);
}

struct AddCase {
    Entries start;
    int type;
    int amount;
    Entries result;
};

TEST(ResourceSetTest, AddMergesAndDropsZeroSums)
{
    // Only a sum of exactly zero removes an entry: 5 - 7 stays as -2. Adding 0 of an absent type
    // creates nothing, and removing the middle entry keeps the order of the others.
    const AddCase cases[] = {
        {{}, ResourceWood, 0, {}},
        {{{ResourceFood, 5}}, ResourceWood, 0, {{ResourceFood, 5}}},
        {{{ResourceFood, 5}}, ResourceFood, -5, {}},
        {{{ResourceFood, 5}}, ResourceFood, -7, {{ResourceFood, -2}}},
        {{{ResourceFood, 5}}, ResourceGold, 3, {{ResourceFood, 5}, {ResourceGold, 3}}},
        {{{ResourceFood, 1}, {ResourceGold, 2}, {ResourceWood, 3}}, ResourceGold, -2,
         {{ResourceFood, 1}, {ResourceWood, 3}}},
    };
    for (const AddCase& c : cases) {
        ResourceSet set;
        // The starting set is itself built with Add, so a start list must hold distinct types and
        // no zero amounts to come out as written.
        for (auto [type, amount] : c.start)
            set.Add(type, amount);
        set.Add(c.type, c.amount);
        EXPECT_EQ(EntriesOf(set), c.result);
    }
}

TEST(ResourceSetTest, AddSetAndCopiesAreDeep)
{
    ResourceSet cost(ResourceGold, 10);
    cost.Add(ResourceWood, 4);
    ResourceSet stock(ResourceGold, 25);
    // Paying a cost is adding its negative: gold becomes 25 - 10 = 15, and wood, absent from the
    // stock, becomes 0 - 4 = -4. Scaled returns a new set, so the cost itself must come out
    // unchanged.
    stock.AddSet(cost.Scaled(-1));
    EXPECT_EQ(EntriesOf(stock), (Entries{{ResourceGold, 15}, {ResourceWood, -4}}));
    EXPECT_EQ(EntriesOf(cost), (Entries{{ResourceGold, 10}, {ResourceWood, 4}}));

    ResourceSet copy(cost);
    copy.Add(ResourceGold, 1);
    ResourceSet assigned;
    assigned = copy;
    assigned.Clear();
    EXPECT_EQ(cost.GetAmount(ResourceGold), 10);
    EXPECT_EQ(copy.GetAmount(ResourceGold), 11);
    EXPECT_TRUE(assigned.IsEmpty());
}

TEST(ResourceSetTest, ScaleTruncatesAndKeepsZeroEntries)
{
    ResourceSet set(ResourceGold, 3);
    set.Add(ResourceWood, -3);
    // The amounts become 1.5 and -1.5 and are cut towards zero to 1 and -1. Rounding down would
    // give -2 for the second.
    set.Scale(0.5f);
    EXPECT_EQ(EntriesOf(set), (Entries{{ResourceGold, 1}, {ResourceWood, -1}}));

    ResourceSet food(ResourceFood, 1);
    food.Scale(0.5f);
    // The entry survives with amount 0, so the count is 1 while IsEmpty is true: emptiness is
    // judged by the amounts.
    EXPECT_EQ(food.GetCount(), 1);
    EXPECT_TRUE(food.IsEmpty());
    EXPECT_FALSE(food.HasBasicResources());
    EXPECT_EQ(food.GetAmount(ResourceFood), 0);
}

// Happiness, people and items are not basic resources, yet a set that holds only people is not
// empty, so the two queries cannot replace each other.
TEST(ResourceSetTest, BasicResourcesAreTypesZeroToFour)
{
    EXPECT_FALSE(ResourceSet().HasBasicResources());
    EXPECT_TRUE(ResourceSet(ResourceGem, 1).HasBasicResources());
    EXPECT_FALSE(ResourceSet(ResourceHappiness, 1).HasBasicResources());
    EXPECT_FALSE(ResourceSet(ResourcePeople, 2).HasBasicResources());
    EXPECT_FALSE(ResourceSet(FirstItemType, 1).HasBasicResources());
    EXPECT_FALSE(ResourceSet(ResourcePeople, 2).IsEmpty());
}

TEST(ResourceSetTest, DumpRecordWritesTypeBeforeAmount)
{
    ResourceSet set(ResourceGold, 10);
    set.Add(ResourceWood, -2);
    set.Add(ResourceFood, 1);
    set.Scale(0.5f);  // food becomes 0 and is still written
    GameStateDump dump;
    set.SaveToDump(dump);
    dump.Rewind();
    EXPECT_EQ(dump.ReadInt32(), 3);
    // After the entry count of 3 come the pairs, type first: 10 and -2 are halved to 5 and -1, and
    // food's 0.5 is cut to 0.
    const int32_t expected[] = {ResourceGold, 5, ResourceWood, -1, ResourceFood, 0};
    for (int32_t value : expected)
        EXPECT_EQ(dump.ReadInt32(), value);
}

TEST(ResourceSetTest, LoadKeepsEntriesAsSaved)
{
    GameStateDump dump;
    for (int32_t value : {2, ResourceGold, 10, ResourceGold, 5})
        dump.WriteInt32(value);
    dump.Rewind();
    // Loading replaces the food already in the set and does not merge the two gold entries as Add
    // would. GetAmount then answers with the first match, 10, and not with the sum of 15.
    ResourceSet set(ResourceFood, 3);
    set.LoadFromDump(dump);
    EXPECT_EQ(EntriesOf(set), (Entries{{ResourceGold, 10}, {ResourceGold, 5}}));
    EXPECT_EQ(set.GetAmount(ResourceGold), 10);
}

TEST(ResourceSetTest, ShortDumpThrows)
{
    GameStateDump dump;
    // The count promises two entries, which takes four numbers, but the second amount is missing.
    for (int32_t value : {2, ResourceGold, 10, ResourceWood})
        dump.WriteInt32(value);
    dump.Rewind();
    ResourceSet set;
    EXPECT_THROW(set.LoadFromDump(dump), Exception);
}

}  // namespace
