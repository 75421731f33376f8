/*
 * Pins down a reference-counted string whose copies share one heap block until one of them
 * changes. Many tests read the block's header just in front of the text, or compare CStr pointers,
 * to tell sharing and reuse from copying. The rules that recur are that a sole owner reuses its
 * block when the text fits, that a sharer takes a new block before changing anything, and that the
 * hash is computed on demand and kept in the header. The rest covers comparison, searching,
 * slicing, trimming, number parsing and copying on several threads.
 */
#include "Engine/foundation/String.h"
#include "tests/Engine/foundation/Printers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace {

// The four header words in front of the text.
struct Header {
    // 0 means not computed yet; a change of the text has to reset it.
    int32_t hash;
    // Characters that fit, not counting the terminating null.
    int32_t capacity;
    int32_t length;
    // How many String objects point at this block.
    int32_t refCount;
};

// Reads the 16 bytes before the text, so the string must have a block of its own or a shared one;
// the tests here never pass a default-constructed string.
Header HeaderOf(const String& s)
{
    Header h;
    std::memcpy(&h, s.CStr() - sizeof(Header), sizeof(Header));
    return h;
}

// Comparison results are checked by sign only: -5 becomes 0 - 1 = -1, and 7 becomes 1.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(StringTest, BlockHeaderLayout)
{
    String s("abcdef");
    Header h = HeaderOf(s);
    EXPECT_EQ(h.hash, 0);
    EXPECT_EQ(h.capacity, 6);
    EXPECT_EQ(h.length, 6);
    EXPECT_EQ(h.refCount, 1);
    EXPECT_EQ(s.CStr()[6], '\0');
    int hash = s.GetHash();
    // GetHash stores its result in the header, which held 0 before the call.
    EXPECT_EQ(HeaderOf(s).hash, hash);

    // An int argument reserves room and leaves the text empty.
    String room(10);
    EXPECT_TRUE(room.IsEmpty());
    EXPECT_EQ(HeaderOf(room).capacity, 10);
    EXPECT_EQ(HeaderOf(room).length, 0);
    EXPECT_STREQ(room.CStr(), "");
    EXPECT_TRUE(String(0).IsEmpty());
}

TEST(StringTest, NullAndClearedBehaveAlike)
{
    String null;
    String cleared("abcdef");
    cleared.Clear();
    // Clearing a sole owner keeps the block: the capacity stays 6 while the length drops to 0.
    EXPECT_EQ(HeaderOf(cleared).capacity, 6);
    EXPECT_EQ(HeaderOf(cleared).length, 0);
    for (const String* s : {&null, &cleared}) {
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_EQ(s->GetLength(), 0);
        EXPECT_STREQ(s->CStr(), "");
        EXPECT_EQ(s->GetHash(), 0);
        EXPECT_TRUE(*s == "");
        // The cast picks the const char* overload, where a null pointer counts as empty text.
        EXPECT_TRUE(s->Equals(static_cast<const char*>(nullptr)));
    }
    EXPECT_TRUE(null == cleared);
    EXPECT_EQ(null.Compare(cleared), 0);
    EXPECT_EQ(cleared.CompareNoCase(null), 0);
}

TEST(StringTest, ClearOfSharedBlockLetsGo)
{
    String a("text");
    String b(a);
    // Cutting the text inside the block would empty a as well, so b has to drop its reference
    // instead, which leaves a with a count of 1.
    b.Clear();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(a, "text");
    EXPECT_EQ(HeaderOf(a).refCount, 1);
}

struct CompareCase {
    const char* left;
    const char* right;
    int compare;
    int compareNoCase;
};

TEST(StringTest, ComparisonRules)
{
    // In the last row the two orders disagree: 'B' is 66 and 'a' is 97, so B comes first by bytes,
    // but b follows a once case is ignored.
    const CompareCase cases[] = {
        {"", "", 0, 0},
        {"", "a", -1, -1},
        {"a", "", 1, 1},
        {"abc", "abd", -1, -1},
        {"abc", "ABC", 1, 0},
        {"B", "a", -1, 1},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " / " + c.right);
        String left(c.left);
        String right(c.right);
        EXPECT_EQ(Sign(left.Compare(c.right)), c.compare);
        EXPECT_EQ(Sign(left.Compare(right)), c.compare);
        EXPECT_EQ(Sign(left.CompareNoCase(c.right)), c.compareNoCase);
        EXPECT_EQ(Sign(left.CompareNoCase(right)), c.compareNoCase);
        EXPECT_EQ(Sign(CompareNoCase(left, c.right)), c.compareNoCase);
        EXPECT_EQ(left == right, c.compare == 0);
        EXPECT_EQ(left != c.right, c.compare != 0);
        EXPECT_EQ(left < right, c.compare < 0);
    }
    EXPECT_EQ(String("").Compare(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(String("x").Compare(static_cast<const char*>(nullptr)), 1);
}

TEST(StringTest, PrefixCompareIgnoringCase)
{
    String s("Hello world");
    // Only the first five characters take part, so the rest of "Hello world" does not matter.
    EXPECT_EQ(s.CompareNoCase("HELLO", 5), 0);
    EXPECT_NE(s.CompareNoCase("HELP", 4), 0);
    EXPECT_EQ(String().CompareNoCase("abc", 3), -1);
    // The other text ends before the count is used up, so the longer string is greater.
    EXPECT_EQ(s.CompareNoCase("", 3), 1);
}

TEST(StringTest, SharersCompareEqualAtOnce)
{
    String a("same");
    String b(a);
    EXPECT_EQ(a.CStr(), b.CStr());
    EXPECT_EQ(HeaderOf(a).refCount, 2);
    EXPECT_TRUE(a == b);
    // The text is not looked at, so no hash is computed either.
    EXPECT_EQ(HeaderOf(a).hash, 0);
    {
        // The third sharer lives only inside this block, and its destructor brings the count back
        // to 2.
        String c(b);
        EXPECT_EQ(HeaderOf(a).refCount, 3);
    }
    EXPECT_EQ(HeaderOf(a).refCount, 2);
}

TEST(StringTest, EqualityChecksHashesFirst)
{
    String a("alpha");
    String b("alpha");
    // The same length as "alpha", so length alone cannot settle the comparison and the hashes are
    // needed.
    String c("alphb");
    EXPECT_NE(a.CStr(), b.CStr());
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_NE(HeaderOf(a).hash, 0);
    EXPECT_NE(HeaderOf(c).hash, 0);
}

TEST(StringTest, HashFormula)
{
    // The first four bytes are read as one little-endian word, so 'a' (0x61) becomes the lowest
    // byte.
    EXPECT_EQ(String("abcd").GetHash(), 0x64636261);
    // A byte left after the four-byte words is folded in as hash * 65 + byte. Unsigned arithmetic
    // is used because the product overflows a signed int.
    EXPECT_EQ(static_cast<uint32_t>(String("abcde").GetHash()), 0x64636261u * 65u + 'e');
    // Trailing bytes count as signed values.
    EXPECT_EQ(String("\xE9").GetHash(), -23);
    EXPECT_EQ(String::ComputeHash("abcde", 5), String("abcde").GetHash());
    EXPECT_EQ(String().GetHash(), 0);
}

TEST(StringTest, AssigningShorterTextReusesAnUnsharedBlock)
{
    String s("abcdef");
    // Fills the stored hash first, so the check for 0 below proves that the assignment reset it. A
    // stale hash would break later equality tests.
    s.GetHash();
    const char* block = s.CStr();
    s = "xy";
    EXPECT_EQ(s.CStr(), block);
    EXPECT_EQ(HeaderOf(s).capacity, 6);
    EXPECT_EQ(HeaderOf(s).length, 2);
    EXPECT_EQ(HeaderOf(s).hash, 0);
    EXPECT_EQ(s, "xy");
}

TEST(StringTest, AssigningTextToASharedStringAllocatesExactly)
{
    String s("abcdef");
    String other(s);
    // The block belongs to other too, so s takes a new one of capacity 2, with no spare room.
    s = "xy";
    EXPECT_NE(s.CStr(), other.CStr());
    EXPECT_EQ(HeaderOf(s).capacity, 2);
    EXPECT_EQ(other, "abcdef");
    EXPECT_EQ(HeaderOf(other).refCount, 1);
}

TEST(StringTest, AssigningItsOwnText)
{
    String s("abcdef");
    // The source lies inside the block being overwritten, so the copy must cope with overlapping
    // ranges.
    s = s.CStr() + 2;
    EXPECT_EQ(s, "cdef");
    String shared("abcdef");
    String keep(shared);
    // Here the source sits in a shared block that the string is about to leave, so it has to be
    // read correctly across the switch.
    shared = shared.CStr() + 3;
    EXPECT_EQ(shared, "def");
    EXPECT_EQ(keep, "abcdef");
}

TEST(StringTest, AssigningStrings)
{
    String a("value");
    String b;
    b = a;
    EXPECT_EQ(b.CStr(), a.CStr());
    String& alias = b;
    // Assigning a string to itself must not change the count, which stays 2 for a and b.
    b = alias;
    EXPECT_EQ(HeaderOf(a).refCount, 2);
    String sole("abc");
    const char* block = sole.CStr();
    // Assigning an empty string to a sole owner acts like Clear and keeps the block.
    sole = String();
    EXPECT_EQ(sole.CStr(), block);
    EXPECT_TRUE(sole.IsEmpty());
    sole = nullptr;
    EXPECT_TRUE(sole.IsEmpty());
    String moved(std::move(a));
    // A moved-from string is expected to be empty and usable; b still shares the text with moved.
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(moved, "value");
}

TEST(StringTest, Concatenation)
{
    String a("ab");
    String empty;
    String fromEmpty = empty + "cd";
    EXPECT_EQ(fromEmpty, "cd");
    EXPECT_EQ(HeaderOf(fromEmpty).refCount, 1);
    String withEmpty = a + "";
    // Adding nothing shares the existing block instead of copying it.
    EXPECT_EQ(withEmpty.CStr(), a.CStr());
    String shareB = String::Concat(empty, a);
    EXPECT_EQ(shareB.CStr(), a.CStr());
    String both = a + String("cd");
    EXPECT_EQ(both, "abcd");
    EXPECT_EQ(HeaderOf(both).capacity, 4);
    EXPECT_EQ("x" + a, "xab");
    EXPECT_EQ(a + 'c', "abc");
    EXPECT_EQ(HeaderOf(a + 'c').capacity, 3);
    EXPECT_EQ(empty + 'z', "z");
    String grow("a");
    grow += "b";
    grow += String("c");
    // Source and target are the same string, so the old text must still be readable while the new
    // one is built.
    grow += grow;
    EXPECT_EQ(grow, "abcabc");
}

struct MidCase {
    int pos;
    int count;
    const char* expected;
};

TEST(StringTest, Mid)
{
    String s("abcdef");
    // A count past the end is clipped, so {2, 100} yields 4 characters. A negative position or
    // count gives an empty result and is not clamped to 0.
    const MidCase cases[] = {
        {2, 100, "cdef"}, {6, 1, ""}, {0, 0, ""}, {1, 2, "bc"}, {0, 6, "abcdef"}, {5, -1, ""}, {-1, 3, ""},
    };
    for (const MidCase& c : cases) {
        SCOPED_TRACE(c.pos);
        EXPECT_EQ(s.Mid(c.pos, c.count), c.expected);
    }
    EXPECT_EQ(HeaderOf(s.Mid(2, 100)).capacity, 4);
    EXPECT_EQ(s.Mid(3), "def");
    EXPECT_TRUE(String().Mid(0, 3).IsEmpty());
}

TEST(StringTest, Right)
{
    String name("image.png");
    EXPECT_EQ(name.Right(4), ".png");
    String shortText("ab");
    // Asking for more characters than there are shares the whole string.
    EXPECT_EQ(shortText.Right(4).CStr(), shortText.CStr());
    EXPECT_TRUE(String().Right(4).IsEmpty());
}

TEST(StringTest, Find)
{
    String s("abcdef");
    EXPECT_EQ(s.Find("cd"), 2);
    // An empty search text is never found, unlike strstr, which would match at the start.
    EXPECT_EQ(s.Find(""), -1);
    EXPECT_EQ(s.Find(nullptr), -1);
    EXPECT_EQ(s.Find("xyz"), -1);
    EXPECT_EQ(String().Find("a"), -1);
}

struct TrimCase {
    const char* text;
    const char* trimmed;
    const char* trimmedLeft;
};

TEST(StringTest, Trim)
{
    const TrimCase cases[] = {
        {"  a b  ", "a b", "a b  "},
        {"   ", "", ""},
        {"\t\nx\r\n", "x", "x\r\n"},
        {" abc", "abc", "abc"},
        {"abc ", "abc", "abc "},
        {"abc", "abc", "abc"},
        {"", "", ""},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.text);
        String trimmed(c.text);
        trimmed.Trim();
        EXPECT_EQ(trimmed, c.trimmed);
        // Compares the stored length with strlen, so the length in the header must shrink along
        // with the text.
        EXPECT_EQ(trimmed.GetLength(), static_cast<int>(std::strlen(c.trimmed)));
        String left(c.text);
        left.TrimLeft();
        EXPECT_EQ(left, c.trimmedLeft);
    }
}

TEST(StringTest, TrimWithoutBlanksKeepsTheSharedBlock)
{
    String a("abc");
    String b(a);
    // With nothing to cut, trimming must not detach b from the shared block.
    b.Trim();
    b.TrimLeft();
    EXPECT_EQ(a.CStr(), b.CStr());
    EXPECT_EQ(HeaderOf(a).refCount, 2);
}

TEST(StringTest, TrimOfASharedBlockLeavesTheOtherSharer)
{
    String a("  padded  ");
    String b(a);
    // There are blanks to cut, so b needs its own block first, or a would lose its padding.
    b.Trim();
    EXPECT_EQ(b, "padded");
    EXPECT_EQ(a, "  padded  ");
    String c(a);
    c.TrimLeft();
    EXPECT_EQ(c, "padded  ");
    EXPECT_EQ(a, "  padded  ");
}

TEST(StringTest, ToLowerLeavesSharersUntouched)
{
    String a("UPPER Case");
    String b(a);
    // Stored in the shared header before ToLower, so the later check on b also shows that this
    // block was not altered.
    int hash = a.GetHash();
    String lower = a.ToLower();
    EXPECT_EQ(lower, "upper case");
    EXPECT_EQ(a, "UPPER Case");
    EXPECT_EQ(b, "UPPER Case");
    EXPECT_EQ(b.GetHash(), hash);
    // A byte above 0x7F is left as it is.
    EXPECT_EQ(String("\xC9").ToLower(), "\xC9");
}

TEST(StringTest, ToFloat)
{
    EXPECT_FLOAT_EQ(String("2.5").ToFloat(), 2.5f);
    EXPECT_FLOAT_EQ(String("  -1e2").ToFloat(), -100.0f);
    EXPECT_FLOAT_EQ(String("1,5").ToFloat(), 1.0f);
    EXPECT_EQ(String("abc").ToFloat(), 0.0f);
    EXPECT_EQ(String().ToFloat(), 0.0f);
}

TEST(StringTest, PrepareBuffer)
{
    String s("abcdef");
    const char* block = s.CStr();
    // Returns writable text and sets the length to 3 itself; copying three bytes without a null is
    // then enough. The old block is reused since 3 fits into 6.
    char* text = s.PrepareBuffer(3);
    EXPECT_EQ(text, block);
    std::memcpy(text, "xyz", 3);
    EXPECT_EQ(s, "xyz");
    String other(s);
    // The block is now shared, so writing into it would change other; a new one is returned
    // instead.
    text = s.PrepareBuffer(2);
    EXPECT_NE(text, other.CStr());
    std::memcpy(text, "hi", 2);
    EXPECT_EQ(s, "hi");
    EXPECT_EQ(other, "xyz");
    EXPECT_EQ(s.PrepareBuffer(0), nullptr);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(StringTest, KeysOrderAStandardMap)
{
    // The map needs only operator<, which must put the empty string first.
    std::map<String, int> map;
    map["beta"] = 2;
    map["alpha"] = 1;
    map[""] = 0;
    std::vector<String> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], "");
    EXPECT_EQ(keys[1], "alpha");
    EXPECT_EQ(keys[2], "beta");
}

TEST(StringTest, SharersMayBeCopiedOnManyThreads)
{
    String shared("shared between threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Every pass adds and drops two references to one block from four threads at once. With a
        // counter that is not atomic, updates would get lost and the final count would not be 1.
        threads.emplace_back([&shared] {
            for (int i = 0; i < 20000; ++i) {
                String copy(shared);
                String another = copy;
                (void)another.GetHash();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(HeaderOf(shared).refCount, 1);
}

}  // namespace
