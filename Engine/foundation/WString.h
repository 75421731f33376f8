#pragma once
// The engine's wide string: UTF-16 code units with value semantics (no sharing), a thin class
// over the standard UTF-16 string, which Std() exposes for the standard operations.

#include <cstdint>
#include <string>

class WString {
public:
    WString() = default;
    // Null text gives the empty string.
    WString(const char16_t* text) : text_(text ? text : u"") {}
    WString(const char16_t* text, size_t length) : text_(text, text ? length : 0) {}
    WString(std::u16string text) : text_(std::move(text)) {}

    // Never null: u"" for an empty string.
    const char16_t* CStr() const { return text_.c_str(); }
    bool IsEmpty() const { return text_.empty(); }
    int GetLength() const { return static_cast<int>(text_.size()); }
    char16_t& operator[](int i) { return text_[static_cast<size_t>(i)]; }
    char16_t operator[](int i) const { return text_[static_cast<size_t>(i)]; }

    // wcsicmp order (ASCII folding); an empty side sorts before every non-empty one.
    int CompareNoCase(const char16_t* text) const;
    int CompareNoCase(const WString& other) const { return CompareNoCase(other.CStr()); }

    bool operator==(const WString& other) const { return text_ == other.text_; }
    bool operator!=(const WString& other) const { return text_ != other.text_; }
    bool operator==(const char16_t* text) const { return text_ == (text ? text : u""); }
    bool operator!=(const char16_t* text) const { return !(*this == text); }
    bool operator<(const WString& other) const { return text_ < other.text_; }

    WString& operator+=(const WString& other)
    {
        text_ += other.text_;
        return *this;
    }
    WString& operator+=(const char16_t* text)
    {
        if (text)
            text_ += text;
        return *this;
    }
    WString& operator+=(char16_t c)
    {
        text_ += c;
        return *this;
    }
    WString operator+(const WString& other) const { return WString(text_ + other.text_); }

    // The text read as "%i" (decimal, 0x hexadecimal, leading-0 octal), "%u" and "%f";
    // 0 when it is not a number.
    int ToInt() const;
    unsigned int ToUInt() const;
    float ToFloat() const;
    // Base-10 unsigned 64-bit value; 0 for an empty string.
    uint64_t ToUInt64() const;

    const std::u16string& Std() const { return text_; }
    std::u16string& Std() { return text_; }

private:
    std::u16string text_;
};

int CompareNoCase(const WString& a, const WString& b);
int CompareNoCase(const WString& a, const char16_t* b);
