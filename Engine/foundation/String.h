#pragma once
// The engine's 8-bit string: one pointer into a shared, reference-counted block that carries
// its cached hash, capacity, length and reference count in front of the NUL-terminated text.
// Copies share the block; every change in place copies a shared block first. A null pointer
// and a block of length 0 are both the empty string.

#include "Engine/foundation/ByteMovable.h"

#include <cstdint>

class String {
public:
    String() = default;
    String(const char* text);
    // An empty String with room for capacity bytes (none when capacity is 0).
    explicit String(int capacity);
    String(const String& other);
    String(String&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
    ~String();

    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    String& operator=(const char* text);
    void Assign(const String& other);
    void Assign(const char* text);
    // A sole owner keeps its block, emptied; a sharer lets go of the block.
    void Clear();

    bool IsEmpty() const { return !text_ || GetHeader()->length == 0; }
    int GetLength() const { return text_ ? GetHeader()->length : 0; }
    // Never null: "" for an empty String.
    const char* CStr() const { return text_ ? text_ : ""; }
    // 0 for an empty String; computed on first use and kept in the block.
    int GetHash() const;

    // strcmp and stricmp order. An empty side sorts before every non-empty one.
    int Compare(const char* text) const;
    int Compare(const String& other) const;
    int CompareNoCase(const char* text) const;
    int CompareNoCase(const String& other) const;
    // Compares the first count characters only: a prefix test.
    int CompareNoCase(const char* text, int count) const;
    bool Equals(const char* text) const { return Compare(text) == 0; }
    // Different cached hashes answer at once.
    bool Equals(const String& other) const;
    bool operator==(const char* text) const { return Equals(text); }
    bool operator!=(const char* text) const { return !Equals(text); }
    bool operator==(const String& other) const { return Equals(other); }
    bool operator!=(const String& other) const { return !Equals(other); }
    bool operator<(const String& other) const { return Compare(other) < 0; }

    static String Concat(const String& a, const char* b);
    static String Concat(const String& a, const String& b);
    String operator+(const char* text) const { return Concat(*this, text); }
    String operator+(const String& other) const { return Concat(*this, other); }
    String operator+(char c) const;
    String& operator+=(const char* text);
    String& operator+=(const String& other);

    // count bytes from pos; empty when pos is outside the text or count < 1.
    String Mid(int pos, int count) const;
    String Mid(int pos) const { return Mid(pos, GetLength() - pos); }
    // The last count bytes, or the whole String when it is not longer.
    String Right(int count) const;
    // A lowered copy (ASCII); the String and its sharers keep their text.
    String ToLower() const;
    // Offset of the first occurrence of text, -1 when absent or when either side is empty.
    int Find(const char* text) const;
    // The text read as "%f"; 0 when it is not a number.
    float ToFloat() const;

    void TrimLeft();
    void Trim();

    // Makes this String hold length bytes of its own (reusing an unshared block that is large
    // enough) and returns them for the caller to fill; the NUL after them is already set.
    // Null when length < 1, which empties the String.
    char* PrepareBuffer(int length);

    // The hash formula, shared with the tables that hash names the same way.
    static int ComputeHash(const char* text, int length);

private:
    struct Header {
        int32_t hash;
        int32_t capacity;
        int32_t length;
        int32_t refCount;
    };

    Header* GetHeader() const { return reinterpret_cast<Header*>(text_) - 1; }
    bool IsShared() const;
    static char* Allocate(int capacity);
    static char* AllocateCopy(const char* text, int length);
    static void ReleaseBlock(char* text);
    void Release();
    void Detach();
    void SetLength(int length);
    // Gives this String a block with room for length bytes (the caller sets the length);
    // returns the old block when it was replaced, for the caller to release once it has read
    // from it.
    char* ReplaceBlock(int length);

    char* text_ = nullptr;
};

String operator+(const char* text, const String& string);
int CompareNoCase(const String& string, const char* text);

template <>
struct IsByteMovable<String> : std::true_type {};
