/*
 * Implements a shared text block that starts with a Header, with text_ pointing just past it.
 * Copying a String raises refCount, and the release that takes the count from 1 frees the block.
 * Code that changes a text in place first makes sure through IsShared, Detach or ReplaceBlock that
 * nobody else holds the block, and uses SetLength to place the NUL and drop the cached hash.
 */
#include "Engine/foundation/String.h"

#include "Engine/foundation/CRuntime.h"

#include <atomic>
#include <cstring>
#include <new>

namespace {

int TextLength(const char* text)
{
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

// The cast keeps bytes from 128 up from arriving as negative values where char is signed.
bool IsBlank(char c)
{
    return crt::isspace(static_cast<unsigned char>(c));
}

// The comparison rules shared by every form: empty sides first, then the text compare.
template <class CompareText>
int CompareWithEmptyRules(bool leftEmpty, const char* right, CompareText compareText)
{
    bool rightEmpty = !right || !*right;
    if (leftEmpty)
        return rightEmpty ? 0 : -1;
    if (rightEmpty)
        return 1;
    return compareText(right);
}

}  // namespace

String::String(const char* text)
{
    int length = TextLength(text);
    if (length > 0)
        text_ = AllocateCopy(text, length);
}

String::String(int capacity)
{
    if (capacity > 0) {
        text_ = Allocate(capacity);
        // The NUL makes CStr() a valid empty text before anything is written.
        text_[0] = 0;
    }
}

String::String(const String& other) : text_(other.text_)
{
    // Relaxed is enough: other already holds a reference, so the count cannot fall to 0 meanwhile.
    if (text_)
        std::atomic_ref<int32_t>(GetHeader()->refCount).fetch_add(1, std::memory_order_relaxed);
}

String::~String()
{
    Release();
}

String& String::operator=(const String& other)
{
    Assign(other);
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    // Also covers a self-move, where Release would drop the block before it is taken over.
    if (other.text_ == text_)
        return *this;
    if (other.IsEmpty()) {
        Clear();
        return *this;
    }
    Release();
    text_ = other.text_;
    other.text_ = nullptr;
    return *this;
}

String& String::operator=(const char* text)
{
    Assign(text);
    return *this;
}

void String::Assign(const String& other)
{
    if (other.text_ == text_)
        return;
    if (other.IsEmpty()) {
        Clear();
        return;
    }
    // The local copy takes the new reference before the old block goes. Nulling share.text_ then
    // hands that reference to this String, so the destructor of share does not give it back.
    String share(other);
    Release();
    text_ = share.text_;
    share.text_ = nullptr;
}

void String::Assign(const char* text)
{
    int length = TextLength(text);
    if (length == 0) {
        Clear();
        return;
    }
    // The text may lie inside the current block, so that block goes only after the copy.
    char* old = ReplaceBlock(length);
    // When the block is reused, source and target can overlap: s = s.CStr() + 2 on "abcdef" slides
    // "cdef" to the front, and SetLength puts the NUL at index 4.
    std::memmove(text_, text, static_cast<size_t>(length));
    SetLength(length);
    ReleaseBlock(old);
}

void String::Clear()
{
    if (!text_)
        return;
    if (IsShared()) {
        Release();
        return;
    }
    SetLength(0);
}

int String::GetHash() const
{
    if (IsEmpty())
        return 0;
    // Relaxed atomics: sharers on other threads may fill the cache at the same time.
    std::atomic_ref<int32_t> cached(GetHeader()->hash);
    int32_t hash = cached.load(std::memory_order_relaxed);
    // 0 stands for "not computed yet", so a text whose hash really is 0 is computed again on each
    // call.
    if (hash == 0) {
        hash = ComputeHash(text_, GetHeader()->length);
        cached.store(hash, std::memory_order_relaxed);
    }
    return hash;
}

// Mixes groups of four bytes as little-endian words, then the remaining bytes singly, each step
// being hash * 65 + value modulo 2^32. "abcde" gives 0x64636261 first, then that * 65 + 101. The
// tail loop stops at the NUL and not by length, so text must have its NUL right at length.
int String::ComputeHash(const char* text, int length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    uint32_t hash = 0;
    int words = length / 4;
    for (int i = 0; i < words; ++i, bytes += 4) {
        uint32_t word = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
        hash = hash * 65 + word;
    }
    // Tail bytes count as signed: 0xE9 adds -23. Tables that share this formula depend on that.
    for (; *bytes; ++bytes)
        hash = hash * 65 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*bytes)));
    return static_cast<int>(hash);
}

int String::Compare(const char* text) const
{
    // The lambda runs only when neither side is empty, so text_ is not null in it.
    return CompareWithEmptyRules(IsEmpty(), text, [this](const char* t) { return std::strcmp(text_, t); });
}

int String::Compare(const String& other) const
{
    if (text_ == other.text_)
        return 0;
    return Compare(other.CStr());
}

int String::CompareNoCase(const char* text) const
{
    return CompareWithEmptyRules(IsEmpty(), text, [this](const char* t) { return crt::stricmp(text_, t); });
}

int String::CompareNoCase(const String& other) const
{
    if (text_ == other.text_)
        return 0;
    return CompareNoCase(other.CStr());
}

int String::CompareNoCase(const char* text, int count) const
{
    // A negative count becomes 0 instead of a huge size_t.
    size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    return CompareWithEmptyRules(IsEmpty(), text, [this, n](const char* t) { return crt::strnicmp(text_, t, n); });
}

bool String::Equals(const String& other) const
{
    if (text_ == other.text_ || (IsEmpty() && other.IsEmpty()))
        return true;
    // Different hashes prove different texts; equal ones may be a collision, so the text compare
    // still decides.
    if (GetHash() != other.GetHash())
        return false;
    return Compare(other) == 0;
}

String String::Concat(const String& a, const char* b)
{
    if (a.IsEmpty())
        return String(b);
    int lengthB = TextLength(b);
    if (lengthB == 0)
        return a;
    int lengthA = a.GetLength();
    // The result gets a block of its own, so b may point into the text of a, as in s += s.
    String result(lengthA + lengthB);
    std::memcpy(result.text_, a.text_, static_cast<size_t>(lengthA));
    std::memcpy(result.text_ + lengthA, b, static_cast<size_t>(lengthB));
    result.SetLength(lengthA + lengthB);
    return result;
}

String String::Concat(const String& a, const String& b)
{
    if (a.IsEmpty())
        return b.IsEmpty() ? String() : b;
    return Concat(a, b.CStr());
}

String String::operator+(char c) const
{
    int length = GetLength();
    String result(length + 1);
    // An empty String may have a null text_, which must not reach memcpy.
    if (length > 0)
        std::memcpy(result.text_, text_, static_cast<size_t>(length));
    result.text_[length] = c;
    result.SetLength(length + 1);
    return result;
}

String& String::operator+=(const char* text)
{
    *this = Concat(*this, text);
    return *this;
}

String& String::operator+=(const String& other)
{
    *this = Concat(*this, other);
    return *this;
}

String String::Mid(int pos, int count) const
{
    int length = GetLength();
    if (pos < 0 || pos >= length || count < 1)
        return String();
    // Compared by subtraction because pos + count could overflow. Mid(4, 10) of "abcdef" is cut to
    // count 2 and gives "ef".
    if (count > length - pos)
        count = length - pos;
    String result;
    result.text_ = AllocateCopy(text_ + pos, count);
    return result;
}

String String::Right(int count) const
{
    int length = GetLength();
    return length > count ? Mid(length - count, count) : *this;
}

String String::ToLower() const
{
    if (IsEmpty())
        return String();
    String result;
    result.text_ = AllocateCopy(text_, GetLength());
    // The copy is still unshared and its hash is 0, so it can be changed directly without Detach.
    for (char* p = result.text_; *p; ++p)
        *p = static_cast<char>(crt::tolower(static_cast<unsigned char>(*p)));
    return result;
}

int String::Find(const char* text) const
{
    if (IsEmpty() || !text || !*text)
        return -1;
    const char* match = std::strstr(text_, text);
    return match ? static_cast<int>(match - text_) : -1;
}

float String::ToFloat() const
{
    float value = 0;
    return crt::sscanf(CStr(), "%f", &value) == 1 ? value : 0.0f;
}

void String::TrimLeft()
{
    int length = GetLength();
    int first = 0;
    while (first < length && IsBlank(text_[first]))
        ++first;
    if (first == 0)
        return;
    // Detaching only after the scan lets a text with nothing to trim keep its shared block and
    // cached hash. It may move text_, which is why the scan keeps an index and no pointer.
    Detach();
    std::memmove(text_, text_ + first, static_cast<size_t>(length - first));
    SetLength(length - first);
}

void String::Trim()
{
    int length = GetLength();
    int last = length - 1;
    while (last >= 0 && IsBlank(text_[last]))
        --last;
    // Nothing to cut at the end, which includes the empty String, where both sides are -1.
    if (last == length - 1) {
        TrimLeft();
        return;
    }
    Detach();
    int first = 0;
    while (first <= last && IsBlank(text_[first]))
        ++first;
    // "  ab " has last 3 and first 2, so 2 bytes are kept. An all-blank text has last -1 and first
    // 0, so kept is 0.
    int kept = last - first + 1;
    if (first > 0 && kept > 0)
        std::memmove(text_, text_ + first, static_cast<size_t>(kept));
    SetLength(kept > 0 ? kept : 0);
}

char* String::PrepareBuffer(int length)
{
    if (length < 1) {
        Clear();
        return nullptr;
    }
    // The old text is not carried into a new block. The hash is reset before the caller fills the
    // buffer, so GetHash must wait until the filling is done, or it caches the hash of unfinished
    // text.
    ReleaseBlock(ReplaceBlock(length));
    SetLength(length);
    return text_;
}

bool String::IsShared() const
{
    // Acquire pairs with the decrement in ReleaseBlock: once the count reads 1, former sharers
    // have finished with the block and the owner may write.
    return std::atomic_ref<int32_t>(GetHeader()->refCount).load(std::memory_order_acquire) >= 2;
}

char* String::Allocate(int capacity)
{
    // The extra byte is for the NUL, which capacity does not count. The text is left unset, and
    // the reference count of 1 belongs to the caller.
    char* block = new char[sizeof(Header) + static_cast<size_t>(capacity) + 1];
    new (block) Header{0, capacity, 0, 1};
    return block + sizeof(Header);
}

char* String::AllocateCopy(const char* text, int length)
{
    char* copy = Allocate(length);
    std::memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = 0;
    reinterpret_cast<Header*>(copy)[-1].length = length;
    return copy;
}

void String::ReleaseBlock(char* text)
{
    if (!text)
        return;
    Header* header = reinterpret_cast<Header*>(text) - 1;
    // fetch_sub returns the count before the decrement, so 1 means this was the last holder.
    if (std::atomic_ref<int32_t>(header->refCount).fetch_sub(1, std::memory_order_acq_rel) == 1) {
        header->~Header();
        delete[] reinterpret_cast<char*>(header);
    }
}

void String::Release()
{
    ReleaseBlock(text_);
    text_ = nullptr;
}

void String::Detach()
{
    if (!text_)
        return;
    if (!IsShared()) {
        // The caller is about to change the text, so the cached hash must go; a fresh copy starts
        // with hash 0 anyway.
        GetHeader()->hash = 0;
        return;
    }
    char* copy = AllocateCopy(text_, GetHeader()->length);
    ReleaseBlock(text_);
    text_ = copy;
}

// Needs a block that is not null, not shared and has capacity for length; nothing here checks
// that.
void String::SetLength(int length)
{
    Header* header = GetHeader();
    header->length = length;
    header->hash = 0;
    text_[length] = 0;
}

char* String::ReplaceBlock(int length)
{
    // A shared block is replaced even when it is large enough, since its other holders still read
    // it.
    if (text_ && !IsShared() && GetHeader()->capacity >= length)
        return nullptr;
    char* old = text_;
    text_ = Allocate(length);
    return old;
}

String operator+(const char* text, const String& string)
{
    return String::Concat(String(text), string);
}

int CompareNoCase(const String& string, const char* text)
{
    return string.CompareNoCase(text);
}
