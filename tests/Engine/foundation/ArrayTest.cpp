/*
 * Checks how Array grows, shrinks, copies, moves and destroys its elements, with element types
 * from plain ints and bytes to strings and nested arrays. Capacity is expected in multiples of the
 * array's own growth step, 32 unless set. Lifetimes are checked from outside: RefCount reads a
 * string's share count, Tracked counts live objects and Counted counts move constructions. The
 * last two keep static counters, so a test has to leave Tracked::live at zero or reset
 * Counted::moves before measuring.
 */
#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"
#include "tests/Engine/foundation/Printers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads the four 32-bit words just before the characters and returns the last, the share count.
// This ties the tests to String's memory layout and needs a string that has such a header.
int RefCount(const String& s)
{
    int32_t words[4];
    std::memcpy(words, s.CStr() - sizeof(words), sizeof(words));
    return words[3];
}

// Counts its live instances, so that every construction is matched by one destruction.
struct Tracked {
    static int live;
    // Not zero, so a slot built by the constructor can be told from memory that was merely
    // cleared.
    int value = 7;

    Tracked() { ++live; }
    explicit Tracked(int v) : value(v) { ++live; }
    Tracked(const Tracked& other) : value(other.value) { ++live; }
    // A moved-from object is still destroyed later, so a move must count as a new instance too.
    Tracked(Tracked&& other) noexcept : value(other.value) { ++live; }
    // Assignment creates no object, so the count stays as it is.
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) = default;
    ~Tracked() { --live; }
    bool operator==(const Tracked& other) const { return value == other.value; }
};
int Tracked::live = 0;

// Counts the moves a growing block makes of it.
struct Counted {
    static long long moves;
    int value = 0;

    Counted() = default;
    explicit Counted(int v) : value(v) {}
    Counted(const Counted&) = default;
    // Only move construction counts. Copies do not, and an assignment from a temporary falls back
    // to the copy assignment.
    Counted(Counted&& other) noexcept : value(other.value) { ++moves; }
    Counted& operator=(const Counted&) = default;
};
long long Counted::moves = 0;

struct PlainRecord {
    int id;
    float weight;
};

TEST(ArrayTest, GrowsInSteps)
{
    Array<int> a;
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
    a.Add(1);
    // The first element allocates a whole step, 32 by default.
    EXPECT_EQ(a.GetCapacity(), 32);
    for (int i = 1; i < 32; ++i)
        a.Add(i);
    EXPECT_EQ(a.GetCapacity(), 32);
    // Add returns the new element's index. This is the 33rd element, so the block goes to 64.
    EXPECT_EQ(a.Add(32), 32);
    EXPECT_EQ(a.GetCapacity(), 64);
    Array<int> b;
    b.SetCount(100);
    // 100 rounds up to the next multiple of 32, which is 128; shrinking afterwards keeps the
    // block.
    EXPECT_EQ(b.GetCapacity(), 128);
    b.SetCount(10);
    EXPECT_EQ(b.GetCapacity(), 128);
    Array<int> custom(8);
    custom.SetCount(9);
    EXPECT_EQ(custom.GetCapacity(), 16);
}

TEST(ArrayTest, SetGrowBy)
{
    struct Case {
        int n;
        int step;
    };
    // Zero selects the default of 32, while a negative step leaves the current one. Starting from
    // 64 keeps these two outcomes apart.
    const Case cases[] = {{8, 8}, {0, 32}, {-5, 64}, {256, 256}};
    for (const Case& c : cases) {
        Array<int> a(64);
        a.SetGrowBy(c.n);
        EXPECT_EQ(a.GetGrowBy(), c.step) << c.n;
    }
    // The constructor has no earlier step to keep, so a negative one gives the default.
    EXPECT_EQ(Array<int>(-5).GetGrowBy(), 32);
}

TEST(ArrayTest, NewSlotsFollowTheElementType)
{
    Array<PlainRecord> records;
    records.SetCount(3);
    // A plain struct without constructors must still come out zeroed.
    EXPECT_EQ(records[2].id, 0);
    EXPECT_EQ(records[2].weight, 0.0f);
    Array<Vector2> points;
    points.SetCount(2);
    EXPECT_EQ(points[1], Vector2(0, 0));
    Array<String> names;
    names.SetCount(2);
    EXPECT_TRUE(names[1].IsEmpty());
    Array<Tracked> tracked;
    tracked.SetCount(2);
    EXPECT_EQ(tracked[1].value, 7);
    tracked.SetCount(4, Tracked(3));
    EXPECT_EQ(tracked[3].value, 3);
}

TEST(ArrayTest, RemoveAt)
{
    Array<int> a;
    for (int v : {10, 20, 30})
        a.Add(v);
    // Indexes outside 0 to count - 1 are ignored, the count itself included.
    a.RemoveAt(-1);
    a.RemoveAt(3);
    EXPECT_EQ(a.GetCount(), 3);
    a.RemoveAt(0);
    ASSERT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a[0], 20);
    EXPECT_EQ(a[1], 30);
}

TEST(ArrayTest, RemoveTakesTheFirstOccurrence)
{
    Array<int> a;
    for (int v : {1, 2, 1, 3})
        a.Add(v);
    // Only the first 1 goes; the rest close up in order, leaving 2, 1, 3.
    a.Remove(1);
    ASSERT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(a[1], 1);
    a.Remove(99);
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_TRUE(a.Contains(3));
    EXPECT_FALSE(a.Contains(99));
}

TEST(ArrayTest, Insert)
{
    Array<String> a;
    a.Add("b");
    a.Add("c");
    // Inserting at the count is allowed and appends.
    a.Insert(2, "d");
    a.Insert(0, "a");
    ASSERT_EQ(a.GetCount(), 4);
    EXPECT_EQ(a[0], "a");
    EXPECT_EQ(a[1], "b");
    EXPECT_EQ(a[2], "c");
    EXPECT_EQ(a[3], "d");
}

TEST(ArrayTest, ShrinkingReleasesStringsAndKeepsTheBlock)
{
    String shared("shared");
    {
        Array<String> a;
        a.SetCount(5, shared);
        // Five elements and the local variable share one string: 6. Cutting to two elements leaves
        // 2 + 1 = 3.
        EXPECT_EQ(RefCount(shared), 6);
        a.SetCount(2);
        EXPECT_EQ(RefCount(shared), 3);
        EXPECT_EQ(a.GetCapacity(), 32);
        EXPECT_EQ(a.Pop(), "shared");
        EXPECT_EQ(a.GetCount(), 1);
        a.Clear();
        EXPECT_EQ(RefCount(shared), 1);
        EXPECT_EQ(a.GetCapacity(), 32);
        // Refills the cleared array, so that its destructor has references to release at the end
        // of the block.
        a.Add(shared);
        a.Add(shared);
    }
    EXPECT_EQ(RefCount(shared), 1);
}

TEST(ArrayTest, Assignment)
{
    Array<String> source;
    for (int i = 0; i < 20; ++i)
        source.Add("x");
    Array<String> target(8);
    target.Add("old");
    target = source;
    EXPECT_EQ(target.GetCount(), 20);
    // The target keeps its own step of 8, so 20 elements take 24 slots and not 32.
    EXPECT_EQ(target.GetCapacity(), 24);
    EXPECT_EQ(target.GetGrowBy(), 8);
    EXPECT_EQ(target[19], "x");
    const int* before = nullptr;
    Array<int> self;
    self.Add(5);
    before = self.GetData();
    Array<int>& alias = self;
    // Assigning an array to itself must neither free nor replace the block it reads from.
    self = alias;
    EXPECT_EQ(self.GetData(), before);
    EXPECT_EQ(self.GetCount(), 1);
}

TEST(ArrayTest, Copying)
{
    Array<int> empty(16);
    Array<int> copy(empty);
    // Copying an empty array allocates nothing but still takes over the growth step.
    EXPECT_EQ(copy.GetData(), nullptr);
    EXPECT_EQ(copy.GetGrowBy(), 16);
    Array<int> full(16);
    full.SetCount(17, 4);
    Array<int> fullCopy(full);
    EXPECT_EQ(fullCopy.GetCapacity(), 32);
    EXPECT_EQ(fullCopy[16], 4);
    Array<int> moved(std::move(fullCopy));
    EXPECT_EQ(moved.GetCount(), 17);
    // The moved-from array must be left empty, or two arrays would claim the same elements.
    EXPECT_EQ(fullCopy.GetCount(), 0);
}

TEST(ArrayTest, ByteBuffer)
{
    Array<uint8_t> bytes(256);
    bytes.SetCount(3, 0xAB);
    bytes[0] = 1;
    bytes.SetCount(300);
    // 300 bytes in steps of 256 need two steps. The bytes set before must survive the growth and
    // the new ones be zero.
    EXPECT_EQ(bytes.GetCapacity(), 512);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 0xAB);
    EXPECT_EQ(bytes[299], 0);
    Array<uint8_t> copy;
    copy = bytes;
    // The copy has the default step, so 300 rounds up to 10 * 32 = 320.
    EXPECT_EQ(copy.GetCapacity(), 320);
    EXPECT_EQ(std::memcmp(copy.GetData(), bytes.GetData(), 300), 0);
}

// Growth may move the block, yet the value being added can be an element itself.
TEST(ArrayTest, AddingOwnElementWhileGrowing)
{
    // With a step of 1 the block is full after each Add, so the reference to a[0] points into a
    // block about to be replaced.
    Array<String> a(1);
    a.Add("first");
    for (int i = 0; i < 10; ++i)
        a.Add(a[0]);
    EXPECT_EQ(a[10], "first");
    Array<String> b;
    b.Add("x");
    b.Add("y");
    // Insertion shifts the very element being inserted; its value must be taken before that,
    // giving y, x, y.
    b.Insert(0, b[1]);
    EXPECT_EQ(b[0], "y");
    EXPECT_EQ(b[2], "y");
}

// Standard strings with a small-string buffer point into themselves: they move by constructor.
// A reader appending a count it cannot know ahead moves each element a bounded number of times
// on average, and allocates a number of blocks that grows with the logarithm of the count.
TEST(ArrayTest, AppendsOfUnknownCountGrowTheBlockGeometrically)
{
    const int n = 100000;
    Counted::moves = 0;
    Array<Counted> grown;
    int blocks = 0;
    for (int i = 0; i < n; ++i) {
        const int capacity = grown.GetCapacity();
        grown.AddGrowing(Counted(i));
        blocks += grown.GetCapacity() != capacity;
    }
    // Fixed steps of 32 would take 100000 / 32 = 3125 blocks; growing in proportion to the size
    // needs at most 20.
    EXPECT_LE(blocks, 20);
    EXPECT_LT(Counted::moves, 2LL * n);
    // However large the jump, the capacity stays a multiple of the step.
    EXPECT_EQ(grown.GetCapacity() % grown.GetGrowBy(), 0);
    // Samples eleven elements, from 0 to 99730, to see that values survived the moves.
    for (int i = 0; i < n; i += 9973)
        EXPECT_EQ(grown[i].value, i);

    // Room that is there already changes nothing.
    Array<int> roomy;
    roomy.SetCount(10);
    roomy.MakeRoomFor(20);
    EXPECT_EQ(roomy.GetCapacity(), 32);
    roomy.MakeRoomFor(33);
    EXPECT_EQ(roomy.GetCapacity(), 64);
}

TEST(ArrayTest, ElementsThatCannotMoveAsBytes)
{
    // A small step forces many block changes, and lengths of 1 to 5 fit a typical small-string
    // buffer.
    Array<WString> words(2);
    for (int i = 0; i < 50; ++i)
        words.Add(WString(std::u16string(1 + i % 5, static_cast<char16_t>(u'a' + i % 26))));
    words.RemoveAt(0);
    // After the removal, slot i holds what was added as i + 1.
    for (int i = 0; i < 49; ++i)
        EXPECT_EQ(words[i].Std(), std::u16string(1 + (i + 1) % 5, static_cast<char16_t>(u'a' + (i + 1) % 26)));
}

TEST(ArrayTest, EveryElementIsDestroyedOnce)
{
    {
        Array<Tracked> a(3);
        for (int i = 0; i < 10; ++i)
            a.Add(Tracked(i));
        // The values go from 0..9 to 0, 42, 1, 2, 3, 5, 6, 7, 8 once 4 and 9 are removed and 42 is
        // inserted, so Pop yields 8 and eight elements remain.
        a.RemoveAt(4);
        a.Insert(1, Tracked(42));
        a.Remove(Tracked(9));
        EXPECT_EQ(a.Pop().value, 8);
        Array<Tracked> b(a);
        // Assigns over a filled array: its eight old elements must not stay alive beside the new
        // ones, so the total is 16 and not 24.
        b = a;
        EXPECT_EQ(Tracked::live, 2 * a.GetCount());
        EXPECT_EQ(a[1].value, 42);
        EXPECT_EQ(a[4].value, 3);
        EXPECT_EQ(a[5].value, 5);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(ArrayTest, NestedArrays)
{
    // A step of 1 makes the outer array replace its block often, while each inner array owns a
    // block that must survive the change.
    Array<Array<String>> table(1);
    for (int row = 0; row < 5; ++row) {
        Array<String> cells;
        cells.Add("cell");
        table.Add(cells);
    }
    table.RemoveAt(1);
    EXPECT_EQ(table.GetCount(), 4);
    EXPECT_EQ(table[3][0], "cell");
}

}  // namespace
