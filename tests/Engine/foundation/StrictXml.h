/*
 * Decodes the whole document into code points and then walks them once with a single cursor, at_.
 * Run looks at what follows each '<' and hands over to small helpers that move the cursor past
 * what they accept. A stack of open element names pairs end tags with start tags, and the first
 * problem ends the walk with a message in Result. CheckStatistics wraps a file in a root element
 * and runs the same check on it.
 */
#pragma once
// A strict well-formedness check of an XML document, as a browser's parser in XML mode applies
// it: well-formed UTF-8, only the characters XML 1.0 allows (as text or as references), quoted
// attributes, the five predefined entities, and end tags that match their start tags. Tests use
// it on files that other programs read; the engine's own reader is lenient by design.

#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlName.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace strictxml {

// After an error, elements still holds the counts taken up to that point, so look at error first.
struct Result {
    std::string error;                  // empty when the document is well formed
    std::map<std::string, int> elements;  // how many elements of each name
};

class Checker {
public:
    // Only a reference is kept, so the document must outlive the checker.
    explicit Checker(const std::string& document) : text_(document) {}

    // Call it once per Checker: chars_ and at_ are not reset, so a second run would append the
    // text again and go on from the old position.
    Result Run()
    {
        Result result;
        if (!Decode())
            return Fail(result, "ill-formed UTF-8 or a character XML forbids");
        // For "<a><b></b></a>" the stack grows to a, b, and each end tag must match the name on
        // top.
        std::vector<std::string> open;
        bool rootSeen = false;
        while (at_ < chars_.size()) {
            if (chars_[at_] != '<') {
                if (open.empty() && !IsBlank(chars_[at_]))
                    return Fail(result, "text outside the root");
                if (!Text('<'))
                    return Fail(result, "bad text");
                continue;
            }
            ++at_;
            if (Starts("!--")) {
                const size_t end = Find("-->");
                if (end == std::string::npos)
                    return Fail(result, "open comment");
                at_ = end + 3;
            } else if (Starts("?")) {
                const size_t end = Find("?>");
                if (end == std::string::npos)
                    return Fail(result, "open instruction");
                at_ = end + 2;
            } else if (Starts("/")) {
                ++at_;
                const std::string name = Name();
                SkipBlanks();
                if (open.empty() || open.back() != name || !Take('>'))
                    return Fail(result, "end tag </" + name + "> does not close its element");
                open.pop_back();
            } else {
                // rootSeen stays set after the root closes, so "<a/><b/>" stops here at b.
                if (open.empty() && rootSeen)
                    return Fail(result, "a second root");
                const std::string name = Name();
                // "<!DOCTYPE" and CDATA sections also arrive here, because only "<!--" is handled
                // above, and are refused since '!' cannot start a name.
                if (name.empty())
                    return Fail(result, "no element name");
                if (!Attributes())
                    return Fail(result, "bad attributes in <" + name + ">");
                ++result.elements[name];
                rootSeen = true;
                // An empty tag is counted but never pushed, as no end tag will follow it.
                if (Take('/')) {
                    if (!Take('>'))
                        return Fail(result, "bad empty tag");
                } else if (Take('>')) {
                    open.push_back(name);
                } else {
                    return Fail(result, "unclosed start tag <" + name + ">");
                }
            }
        }
        // rootSeen catches a document without any element, where the stack is empty as well.
        if (!open.empty() || !rootSeen)
            return Fail(result, "the root is not closed");
        return result;
    }

private:
    static Result& Fail(Result& result, const std::string& why)
    {
        result.error = why;
        return result;
    }

    static bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    bool Decode()
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text_.data());
        const int count = static_cast<int>(text_.size());
        for (int i = 0; i < count;) {
            int used = 0;
            const char32_t c = DecodeUtf8Char(bytes + i, count - i, used);
            // The shortest UTF-8 length for c. If the two bytes C0 AF were decoded as '/', used
            // would be 2 against an expected 1, and the document would be refused.
            const int expected = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
            // Refusing used == 0 also keeps the loop from standing still on a byte that cannot be
            // decoded.
            if (used == 0 || used != expected || !IsXmlChar(c))
                return false;
            chars_.push_back(c);
            i += used;
        }
        return true;
    }

    bool Starts(const char* word) const
    {
        for (size_t i = 0; word[i]; ++i) {
            if (at_ + i >= chars_.size() || chars_[at_ + i] != static_cast<char32_t>(word[i]))
                return false;
        }
        return true;
    }

    // Moves at_ along while searching, because Starts compares at the cursor. After a failure at_
    // is left at the end of the text, so callers must give up then.
    size_t Find(const char* word)
    {
        for (size_t from = at_; from < chars_.size(); ++from) {
            at_ = from;
            if (Starts(word))
                return from;
        }
        return std::string::npos;
    }

    bool Take(char32_t c)
    {
        if (at_ < chars_.size() && chars_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void SkipBlanks()
    {
        while (at_ < chars_.size() && IsBlank(chars_[at_]))
            ++at_;
    }

    std::string Name()
    {
        std::string name;
        // Names are limited to ASCII, which keeps both casts lossless; a name starting with
        // another letter comes back empty and counts as an error.
        while (at_ < chars_.size() && chars_[at_] < 128 &&
               (name.empty() ? IsXmlNameStart(static_cast<char16_t>(chars_[at_]))
                             : IsXmlNamePart(static_cast<char16_t>(chars_[at_]))))
            name += static_cast<char>(chars_[at_++]);
        return name;
    }

    // Stops in front of '/' or '>' without taking it, so that Run can tell an empty tag from a
    // start tag.
    bool Attributes()
    {
        for (;;) {
            const size_t before = at_;
            SkipBlanks();
            if (at_ < chars_.size() && (chars_[at_] == '/' || chars_[at_] == '>'))
                return true;
            // at_ == before means that no blank came first, which refuses a="1"b="2" at b.
            if (at_ == before || Name().empty())
                return false;
            SkipBlanks();
            if (!Take('='))
                return false;
            SkipBlanks();
            // The opening quote becomes the stop character, so the other kind may appear inside,
            // as in a="it's". At the end of the text the 0 fails the test below.
            const char32_t quote = at_ < chars_.size() ? chars_[at_] : 0;
            if ((quote != '"' && quote != '\'') || !Take(quote) || !Text(quote) || !Take(quote))
                return false;
        }
    }

    // Text up to the stop character: no '<' inside a value, every '&' a known reference.
    bool Text(char32_t stop)
    {
        // Running out of text also returns true: Run then ends its loop and checks the stack,
        // while Attributes fails on the missing closing quote.
        while (at_ < chars_.size() && chars_[at_] != stop) {
            const char32_t c = chars_[at_];
            if (c == '<')
                return false;
            if (c == '&' && !Reference())
                return false;
            // Reference has already moved past the ';', so another step would skip a character.
            if (c != '&')
                ++at_;
        }
        return true;
    }

    bool Reference()
    {
        ++at_;
        std::string body;
        // The cap of 16 keeps a stray '&' from swallowing the rest of the text; a longer body
        // fails at the missing ';'.
        while (at_ < chars_.size() && chars_[at_] != ';' && body.size() < 16)
            body += static_cast<char>(chars_[at_++]);
        if (!Take(';'))
            return false;
        if (body == "amp" || body == "lt" || body == "gt" || body == "quot" || body == "apos")
            return true;
        if (body.size() < 2 || body[0] != '#')
            return false;
        // Only a lowercase x marks hexadecimal: "&#x41;" gives digits "41" and the value 65, while
        // "&#X41;" fails the decimal digit check.
        const bool hex = body[1] == 'x';
        const std::string digits = body.substr(hex ? 2 : 1);
        // The digits are checked first because std::stoul throws on empty text and would accept a
        // leading sign or blanks.
        if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                                  std::string::npos)
            return false;
        return IsXmlChar(static_cast<char32_t>(std::stoul(digits, nullptr, hex ? 16 : 10)));
    }

    const std::string& text_;
    std::vector<char32_t> chars_;
    size_t at_ = 0;
};

// The statistics report's rule: the file's run of sessions, without its byte-order mark, inside
// one root element.
inline Result CheckStatistics(const std::string& file)
{
    const std::string body = file.rfind("\xEF\xBB\xBF", 0) == 0 ? file.substr(3) : file;
    // A run of sessions has several top-level elements, which Run would refuse as a second root.
    // The wrapper makes them children and also adds one "stats" to the counts.
    const std::string document = "<stats>" + body + "</stats>";
    return Checker(document).Run();
}

}  // namespace strictxml
