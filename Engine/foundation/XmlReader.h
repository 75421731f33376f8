#pragma once
// The engine's forward-only XML pull reader. It takes the subset of XML the data files use: a
// declaration, comments, processing instructions, elements with attributes and text, in
// UTF-8, UTF-16 (either byte order) or windows-1251. No DTD, CDATA, namespaces or validation.
//
// Errors never throw: the first one is logged with the file name and line, and from then on
// every Read returns false, so a loader's loop ends and the loader keeps its defaults.
//
//     XmlReader reader(path);
//     reader.ReadStartElement();                 // into the root
//     while (reader.Read()) {
//         if (reader.GetNodeType() == XmlNodeType::Element && reader.GetName() == u"Item")
//             ...
//     }

#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/WString.h"

#include <cstdint>
#include <memory>

enum class XmlNodeType : int {
    None = 0,
    XmlDeclaration = 1,         // <?xml ... ?>
    ProcessingInstruction = 2,  // any other <? ... ?>
    Comment = 3,
    Element = 4,     // a start tag
    EndElement = 5,  // an end tag, or the end of an empty-element tag
    Text = 6,
};

struct XmlAttribute {
    WString name;
    WString value;  // entities already decoded
};

// The current node's attributes, in document order. Names and values stay in the reader's text
// until someone looks at them; the slots are kept from node to node, so their strings keep
// their memory.
class XmlAttributeList {
public:
    int GetCount() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    // i must lie in 0 .. count-1.
    const XmlAttribute& operator[](int i) const
    {
        if (!spans_[i].copied)
            Copy(i);
        return attributes_[i];
    }
    // Iterating copies every attribute out of the text.
    const XmlAttribute* begin() const;
    const XmlAttribute* end() const { return begin() + count_; }

    // Where in the text an attribute's name and raw value lie.
    struct Span {
        const char16_t* name = nullptr;
        int nameLength = 0;
        const char16_t* value = nullptr;
        int valueLength = 0;
        bool entities = false;  // the value holds an '&'
        bool copied = false;
    };

    // Compare a name of the given length without copying it.
    bool NameIs(int i, const char16_t* name, int length) const;
    bool NameIsNoCase(int i, const char16_t* name, int length) const
    {
        const Span& span = spans_[i];
        // Units equal without regard to ASCII case agree in every bit but 0x20: most names
        // differ there or in their length already.
        if (span.nameLength != length || (length > 0 && ((span.name[0] ^ name[0]) & ~0x20) != 0))
            return false;
        return SameNameNoCase(span, name, length);
    }

    void Clear()
    {
        count_ = 0;
        allCopied_ = true;
    }
    // A new last attribute, empty until its span is filled.
    Span& Append()
    {
        if (count_ == spans_.GetCount())
            Grow();
        Span& span = spans_[count_++];
        span = Span();
        allCopied_ = false;
        return span;
    }

private:
    static bool SameNameNoCase(const Span& span, const char16_t* name, int length);
    void Grow();
    void Copy(int i) const;

    mutable Array<XmlAttribute> attributes_;
    mutable Array<Span> spans_;
    int count_ = 0;
    mutable bool allCopied_ = true;
};

class XmlReader {
public:
    // The file is read at the first Read.
    explicit XmlReader(const String& fileName);
    // Reads a copy of the bytes; nothing comes from disk.
    explicit XmlReader(const Array<uint8_t>& bytes);
    ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // The next node; false at the end of the input and after an error.
    bool Read();

    // Reads forward to an Element (true) or an EndElement (false); an Element already current
    // answers without reading.
    bool IsStartElement();
    // Reads forward to an EndElement (true) or an Element (false).
    bool IsEndElement();
    // Moves past the next start tag / end tag, or reports that one was expected.
    void ReadStartElement();
    void ReadEndElement();
    // Passes comments and processing instructions; true when a Text node is reached.
    bool MoveToContent();
    // On an Element: past its end tag, children included. Otherwise: one Read.
    bool Skip();

    // The current text content, then one Read past it. Anything else is reported and gives
    // false, 0 or an empty string. A text that is no number reads as 0 without an error.
    bool ReadContentAsBool();
    int ReadContentAsInt();
    float ReadContentAsFloat();
    WString ReadContentAsString();
    // A start tag, its text content and its end tag.
    bool ReadElementBool();
    int ReadElementInt();
    float ReadElementFloat();
    WString ReadElementString();

    // The index of the current node's first attribute of that name; -1 when none.
    int FindAttribute(const char16_t* name) const;
    int FindAttributeNoCase(const char16_t* name) const;
    // The value of the first attribute of that name in any case; null when there is none.
    const WString* FindAttributeValueNoCase(const char16_t* name) const;

    XmlNodeType GetNodeType() const { return nodeType_; }
    // Element, end element, declaration or instruction name; empty otherwise.
    const WString& GetName() const { return name_; }
    // A Text node's raw text, a comment's body, a declaration's or instruction's raw content,
    // or an Element's raw attribute list.
    const WString& GetValue() const;
    const XmlAttributeList& GetAttributes() const { return attributes_; }
    // The number of open elements, not counting the current Element itself.
    int GetDepth() const { return depth_; }
    int GetLine() const { return line_; }
    TextEncoding GetEncoding() const { return encoding_; }
    const String& GetFileName() const { return fileName_; }
    bool HasError() const { return error_; }
    // The line the first error wrote to the log, without its line end; for a caller that must
    // also show it where no log is open yet.
    const String& GetErrorText() const { return errorText_; }

private:
    bool Load();
    bool ReadFile();
    bool DecodeInput();
    bool DetectDeclaredEncoding();
    void DecodeText(const uint8_t* bytes, int count);

    void ClearNode();
    bool ParseNode();
    void ParseText();
    bool ParseStartTag();
    bool ParseEndTag();
    bool ParseComment();
    bool ParseDeclaration();
    bool ParseAttribute();
    bool ParseName(WString& name);
    // Moves past a name, or reports the character that cannot start one.
    bool ScanName();
    void ReportBadNameStart(char16_t first);
    // Blanks are space, tab, CR and LF; each LF passed counts a line.
    static bool IsBlank(char16_t c)
    {
        constexpr uint64_t blanks = (1ull << ' ') | (1ull << '\t') | (1ull << '\r') | (1ull << '\n');
        return c <= ' ' && ((blanks >> c) & 1) != 0;
    }
    void SkipBlanks()
    {
        if (IsBlank(*position_))
            SkipBlankRun();
    }
    void SkipBlankRun();
    void SetLazyValue(const char16_t* begin, const char16_t* end);

    // Logs the first error only; a null message logs the place alone.
    void ReportError(const char* message);

    TextEncoding encoding_ = TextEncoding::None;
    XmlNodeType nodeType_ = XmlNodeType::None;
    WString name_;
    mutable WString value_;
    // The current node's value, not yet copied out of the text.
    mutable const char16_t* lazyValue_ = nullptr;
    const char16_t* lazyValueEnd_ = nullptr;
    XmlAttributeList attributes_;
    String fileName_;
    Array<uint8_t> rawBytes_;
    int line_ = 1;
    int depth_ = 0;
    std::unique_ptr<char16_t[]> text_;
    const char16_t* position_ = nullptr;
    bool error_ = false;
    String errorText_;
    bool pendingEnd_ = false;
    // While the declaration is probed for its encoding, errors are noted, not reported.
    bool probing_ = false;
    bool probeFailed_ = false;
};
