#include "Engine/foundation/XmlReader.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/FileCharIo.h"
#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/XmlName.h"
#include "Platform/system/WinFiles.h"

#include <climits>
#include <cstring>

namespace {

bool IsBlank(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool Equals(const char16_t* text, int length, const char16_t* word)
{
    int i = 0;
    for (; i < length; ++i) {
        if (text[i] != word[i])
            return false;
    }
    return word[i] == 0;
}

// The character an entity name (the text between '&' and ';') stands for; -1 for a name that
// yields the ampersand alone.
int EntityCharacter(const char16_t* name, int length)
{
    struct Named {
        const char16_t* name;
        char16_t character;
    };
    static const Named named[] = {{u"quot", 34}, {u"lt", 60},   {u"amp", 38}, {u"gt", 62},
                                  {u"apos", 39}, {u"nbsp", 32}, {u"cr", 10}};
    for (const Named& entry : named) {
        if (Equals(name, length, entry.name))
            return entry.character;
    }
    if (length < 2 || name[0] != '#')
        return -1;
    bool hex = name[1] == 'x';
    if (hex && length < 3)
        return -1;
    std::u16string number(name + (hex ? 2 : 1), name + length);
    unsigned int value = 0;
    crt::swscanf(number.c_str(), hex ? u"%x" : u"%i", &value);
    return static_cast<char16_t>(value);
}

// Replaces each '&' ... ';' by its character; an '&' without a later ';' stays as it is.
void DecodeEntities(const char16_t* begin, const char16_t* end, WString& out)
{
    std::u16string& text = out.Std();
    const char16_t* amp = std::char_traits<char16_t>::find(begin, static_cast<size_t>(end - begin), u'&');
    if (!amp) {
        text.assign(begin, end);
        return;
    }
    text.clear();
    const char16_t* p = begin;
    while (amp) {
        text.append(p, amp);
        const char16_t* semicolon =
            std::char_traits<char16_t>::find(amp + 1, static_cast<size_t>(end - amp - 1), u';');
        if (!semicolon) {
            p = amp;
            break;
        }
        int character = EntityCharacter(amp + 1, static_cast<int>(semicolon - amp - 1));
        text += character < 0 ? u'&' : static_cast<char16_t>(character);
        p = semicolon + 1;
        amp = std::char_traits<char16_t>::find(p, static_cast<size_t>(end - p), u'&');
    }
    text.append(p, end);
}

struct Signature {
    uint8_t bytes[4];
    int length;  // how many of the bytes must match
    bool needsNonZeroTail;  // b2 or b3 must not be 0
    TextEncoding encoding;
    int skip;
};

// Checked in order; the first match decides.
const Signature signatures[] = {
    {{0xEF, 0xBB, 0xBF, 0}, 3, false, TextEncoding::Utf8, 3},
    {{0xFF, 0xFE, 0, 0}, 2, true, TextEncoding::Utf16LE, 2},
    {{0xFE, 0xFF, 0, 0}, 2, true, TextEncoding::Utf16BE, 2},
    {{0xFF, 0xFE, 0, 0}, 4, false, TextEncoding::None, 4},
    {{0xFE, 0xFF, 0, 0}, 4, false, TextEncoding::None, 4},
    {{0x00, 0x00, 0, 0}, 2, false, TextEncoding::None, 0},
    {{0x3C, 0x00, 0x3F, 0x00}, 4, false, TextEncoding::Utf16LE, 0},
    {{0x00, 0x3C, 0x00, 0x3F}, 4, false, TextEncoding::Utf16BE, 0},
};

// Decodes until the input ends or a sequence is rejected; returns the units written.
template <MemoryCharDecoder decode>
size_t DecodeWith(const uint8_t* bytes, const uint8_t* end, char16_t* out)
{
    char16_t* start = out;
    while (bytes < end) {
        if constexpr (decode == &DecodeUtf8Char) {
            if (*bytes < 0x80) {
                *out++ = *bytes++;
                continue;
            }
        }
        int used;
        char16_t c = decode(bytes, static_cast<int>(end - bytes), used);
        if (used == 0)
            break;
        *out++ = c;
        bytes += used;
    }
    return static_cast<size_t>(out - start);
}

size_t DecodeAll(TextEncoding encoding, const uint8_t* bytes, const uint8_t* end, char16_t* out)
{
    switch (encoding) {
    case TextEncoding::Utf16LE:
        return DecodeWith<&DecodeUtf16LEChar>(bytes, end, out);
    case TextEncoding::Utf16BE:
        return DecodeWith<&DecodeUtf16BEChar>(bytes, end, out);
    case TextEncoding::Windows1251:
        return DecodeWith<&DecodeWindows1251Char>(bytes, end, out);
    default:
        return DecodeWith<&DecodeUtf8Char>(bytes, end, out);
    }
}

}  // namespace

XmlReader::XmlReader(const String& fileName) : fileName_(fileName) {}

XmlReader::XmlReader(const Array<uint8_t>& bytes) : rawBytes_(bytes) {}

XmlReader::~XmlReader() = default;

// ---- Loading and decoding

bool XmlReader::Load()
{
    if (rawBytes_.IsEmpty()) {
        if (fileName_.IsEmpty()) {
            ReportError(nullptr);
            return false;
        }
        if (!ReadFile())
            return false;
    }
    bool decoded = DecodeInput();
    rawBytes_ = Array<uint8_t>();
    return decoded;
}

bool XmlReader::ReadFile()
{
    FILE* file = plat::FOpen(fileName_.CStr(), "rb");
    if (!file) {
        ReportError("Failed opening an XML file.");
        return false;
    }
    long size = FileSizeOf(file);
    bool complete = false;
    if (size > 0 && size <= INT_MAX) {
        rawBytes_.SetCount(static_cast<int>(size));
        complete = std::fread(rawBytes_.GetData(), 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
    }
    std::fclose(file);
    if (!complete) {
        ReportError("Failed reading an XML file.");
        return false;
    }
    return true;
}

bool XmlReader::DecodeInput()
{
    int count = rawBytes_.GetCount();
    if (count < 4) {
        ReportError(nullptr);
        return false;
    }
    const uint8_t* b = rawBytes_.GetData();
    TextEncoding encoding = TextEncoding::Utf8;
    int skip = 0;
    bool signed_ = false;
    for (const Signature& s : signatures) {
        if (std::memcmp(b, s.bytes, static_cast<size_t>(s.length)) != 0)
            continue;
        if (s.needsNonZeroTail && b[2] == 0 && b[3] == 0)
            continue;
        encoding = s.encoding;
        skip = s.skip;
        signed_ = true;
        break;
    }
    encoding_ = encoding;
    if (!signed_ && !DetectDeclaredEncoding())
        return false;
    if (encoding_ == TextEncoding::None) {
        ReportError("Unsupported XML encoding.");
        return false;
    }
    DecodeText(b + skip, count - skip);
    return true;
}

bool XmlReader::DetectDeclaredEncoding()
{
    const uint8_t* bytes = rawBytes_.GetData();
    const void* close = std::memchr(bytes, '>', static_cast<size_t>(rawBytes_.GetCount()));
    if (!close)
        return true;
    const uint8_t* end = static_cast<const uint8_t*>(close) + 1;
    std::unique_ptr<char16_t[]> probe(new char16_t[static_cast<size_t>(end - bytes) + 1]);
    probe[DecodeWith<&DecodeUtf8Char>(bytes, end, probe.get())] = 0;

    position_ = probe.get();
    probing_ = true;
    probeFailed_ = false;
    SkipBlanks();
    bool parsed = ParseNode() && !probeFailed_;
    probing_ = false;
    int index = parsed && nodeType_ == XmlNodeType::XmlDeclaration ? FindAttribute(u"encoding") : -1;
    bool known = true;
    if (index >= 0) {
        const WString& declared = attributes_[index].value;
        if (declared.CompareNoCase(u"windows-1251") == 0)
            encoding_ = TextEncoding::Windows1251;
        else if (declared.CompareNoCase(u"utf-8") != 0)
            known = false;
    }
    if (!known)
        ReportError("Unknown XML encoding specified.");
    // Parsing starts again from the first byte.
    ClearNode();
    position_ = nullptr;
    pendingEnd_ = false;
    depth_ = 0;
    line_ = 1;
    return known;
}

void XmlReader::DecodeText(const uint8_t* bytes, int count)
{
    bool wide = encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE;
    size_t capacity = static_cast<size_t>(wide ? count / 2 : count) + 1;
    text_.reset(new char16_t[capacity]);
    size_t length = DecodeAll(encoding_, bytes, bytes + count, text_.get());
    text_[length] = 0;
    position_ = text_.get();
}

// ---- Errors

void XmlReader::ReportError(const char* message)
{
    if (probing_) {
        probeFailed_ = true;
        return;
    }
    if (error_)
        return;
    error_ = true;
    String where;
    if (fileName_.IsEmpty())
        where = "error";
    else if (encoding_ != TextEncoding::None)
        where = FormatString("error: '%s'(%i)", fileName_.CStr(), line_);
    else
        where = FormatString("error: '%s'", fileName_.CStr());
    if (message)
        Log("%s: %s\n", where.CStr(), message);
    else
        Log("%s\n", where.CStr());
}

// ---- Reading node by node

bool XmlReader::Read()
{
    if (error_)
        return false;
    if (!text_ && !Load())
        return false;
    // An empty-element tag at the very end still closes.
    if (!pendingEnd_ && *position_ == 0)
        return false;
    if (nodeType_ == XmlNodeType::Element)
        ++depth_;
    if (pendingEnd_) {
        pendingEnd_ = false;
        nodeType_ = XmlNodeType::EndElement;
        value_.Std().clear();
        attributes_.Clear();
        --depth_;
        return true;
    }
    if (depth_ == 0)
        SkipBlanks();
    ClearNode();
    return ParseNode();
}

void XmlReader::ClearNode()
{
    nodeType_ = XmlNodeType::None;
    name_.Std().clear();
    value_.Std().clear();
    attributes_.Clear();
}

bool XmlReader::ParseNode()
{
    const char16_t* p = position_;
    if (p[0] != '<') {
        ParseText();
        return true;
    }
    if (p[1] == '/') {
        position_ += 2;
        return ParseEndTag();
    }
    if (p[1] == '?') {
        position_ += 2;
        return ParseDeclaration();
    }
    if (p[1] == '!' && p[2] == '-' && p[3] == '-') {
        position_ += 4;
        return ParseComment();
    }
    position_ += 1;
    return ParseStartTag();
}

void XmlReader::SkipBlanks()
{
    const char16_t* p = position_;
    for (; IsBlank(*p); ++p) {
        if (*p == '\n')
            ++line_;
    }
    position_ = p;
}

void XmlReader::ParseText()
{
    const char16_t* start = position_;
    const char16_t* p = start;
    int lines = 0;
    for (char16_t c; (c = *p) != 0 && c != '<'; ++p)
        lines += c == '\n';
    line_ += lines;
    value_.Std().assign(start, p);
    position_ = p;
    nodeType_ = XmlNodeType::Text;
}

bool XmlReader::ParseName(WString& name)
{
    const char16_t* start = position_;
    char16_t first = *start;
    if (!IsXmlNameStart(first)) {
        String message = first <= 127
                             ? FormatString("The character '%c' is illegal at the begining of an XML name.", first)
                             : FormatString("The character #x%04X is illegal at the begining of an XML name.", first);
        ReportError(message.CStr());
        return false;
    }
    const char16_t* p = start + 1;
    while (IsXmlNamePart(*p))
        ++p;
    name.Std().assign(start, p);
    position_ = p;
    return true;
}

bool XmlReader::ParseStartTag()
{
    nodeType_ = XmlNodeType::Element;
    if (!ParseName(name_))
        return false;
    SkipBlanks();
    const char16_t* listStart = position_;
    for (;;) {
        const char16_t* p = position_;
        if (p[0] == '/' && p[1] == '>') {
            value_.Std().assign(listStart, p);
            position_ = p + 2;
            pendingEnd_ = true;
            return true;
        }
        if (p[0] == '>') {
            value_.Std().assign(listStart, p);
            position_ = p + 1;
            return true;
        }
        if (!ParseAttribute())
            return false;
    }
}

bool XmlReader::ParseAttribute()
{
    int index = attributes_.GetCount();
    attributes_.SetCount(index + 1);
    XmlAttribute& attribute = attributes_[index];
    if (!ParseName(attribute.name))
        return false;
    SkipBlanks();
    if (*position_ != '=') {
        ReportError("Missing attribute value.");
        return false;
    }
    ++position_;
    SkipBlanks();
    char16_t quote = *position_;
    if (quote != '"' && quote != '\'') {
        ReportError("Missing attribute value.");
        return false;
    }
    const char16_t* start = ++position_;
    const char16_t* p = start;
    for (char16_t c; (c = *p) != quote; ++p) {
        if (c == 0) {
            position_ = p;
            ReportError("End of attribute value '\"' expected.");
            return false;
        }
        line_ += c == '\n';
    }
    DecodeEntities(start, p, attribute.value);
    position_ = p + 1;
    SkipBlanks();
    return true;
}

bool XmlReader::ParseEndTag()
{
    nodeType_ = XmlNodeType::EndElement;
    if (!ParseName(name_))
        return false;
    SkipBlanks();
    if (*position_ != '>') {
        ReportError("'>' expected.");
        return false;
    }
    ++position_;
    --depth_;
    return true;
}

bool XmlReader::ParseComment()
{
    nodeType_ = XmlNodeType::Comment;
    const char16_t* start = position_;
    for (const char16_t* p = start;; ++p) {
        char16_t c = *p;
        if (c == 0) {
            position_ = p;
            ReportError("Missing end of comment '-->'.");
            return false;
        }
        if (c == '-' && p[1] == '-') {
            position_ = p;
            if (p[2] != '>') {
                ReportError("Sequence '--' is illegal inside XML comments.");
                return false;
            }
            value_.Std().assign(start, p);
            position_ = p + 3;
            return true;
        }
        line_ += c == '\n';
    }
}

bool XmlReader::ParseDeclaration()
{
    if (!ParseName(name_))
        return false;
    SkipBlanks();
    const char16_t* contentStart = position_;
    if (name_ == u"xml") {
        nodeType_ = XmlNodeType::XmlDeclaration;
        for (;;) {
            const char16_t* p = position_;
            if (p[0] == '?' && p[1] == '>') {
                value_.Std().assign(contentStart, p);
                position_ = p + 2;
                return true;
            }
            if (p[0] == 0) {
                ReportError("Missing end of XML declaration '?>'.");
                return false;
            }
            if (!ParseAttribute())
                return false;
        }
    }
    nodeType_ = XmlNodeType::ProcessingInstruction;
    for (const char16_t* p = contentStart;; ++p) {
        char16_t c = *p;
        if (c == 0) {
            position_ = p;
            ReportError("Missing end of instruction '?>'.");
            return false;
        }
        if (c == '?' && p[1] == '>') {
            value_.Std().assign(contentStart, p);
            position_ = p + 2;
            return true;
        }
        line_ += c == '\n';
    }
}

// ---- Moving and typed content

bool XmlReader::IsStartElement()
{
    for (;;) {
        if (nodeType_ == XmlNodeType::Element)
            return true;
        if (nodeType_ == XmlNodeType::EndElement || !Read())
            return false;
    }
}

bool XmlReader::IsEndElement()
{
    for (;;) {
        if (nodeType_ == XmlNodeType::EndElement)
            return true;
        if (nodeType_ == XmlNodeType::Element || !Read())
            return false;
    }
}

void XmlReader::ReadStartElement()
{
    if (IsStartElement())
        Read();
    else
        ReportError("Start of an element expected.");
}

void XmlReader::ReadEndElement()
{
    if (IsEndElement())
        Read();
    else
        ReportError("End of an element expected.");
}

bool XmlReader::MoveToContent()
{
    while (nodeType_ == XmlNodeType::ProcessingInstruction || nodeType_ == XmlNodeType::Comment) {
        if (!Read())
            break;
    }
    return nodeType_ == XmlNodeType::Text;
}

void XmlReader::Skip()
{
    if (nodeType_ == XmlNodeType::Element) {
        int depth = depth_;
        while (Read()) {
            if (nodeType_ == XmlNodeType::EndElement && depth_ == depth)
                break;
        }
    }
    Read();
}

bool XmlReader::ReadContentAsBool()
{
    if (MoveToContent()) {
        bool isFalse = value_ == u"0" || value_ == u"false";
        if (isFalse || value_ == u"1" || value_ == u"true") {
            Read();
            return !isFalse;
        }
    }
    ReportError("Boolean value expected.");
    return false;
}

int XmlReader::ReadContentAsInt()
{
    if (!MoveToContent()) {
        ReportError("Integer value expected.");
        return 0;
    }
    int value = 0;
    crt::swscanf(value_.CStr(), u"%i", &value);
    Read();
    return value;
}

float XmlReader::ReadContentAsFloat()
{
    if (!MoveToContent()) {
        ReportError("Float value expected.");
        return 0;
    }
    float value = 0;
    crt::swscanf(value_.CStr(), u"%f", &value);
    Read();
    return value;
}

WString XmlReader::ReadContentAsString()
{
    if (!MoveToContent()) {
        ReportError("String value expected.");
        return WString();
    }
    WString value = value_;
    Read();
    return value;
}

bool XmlReader::ReadElementBool()
{
    ReadStartElement();
    bool value = ReadContentAsBool();
    ReadEndElement();
    return value;
}

int XmlReader::ReadElementInt()
{
    ReadStartElement();
    int value = ReadContentAsInt();
    ReadEndElement();
    return value;
}

float XmlReader::ReadElementFloat()
{
    ReadStartElement();
    float value = ReadContentAsFloat();
    ReadEndElement();
    return value;
}

WString XmlReader::ReadElementString()
{
    ReadStartElement();
    WString value = ReadContentAsString();
    ReadEndElement();
    return value;
}

int XmlReader::FindAttribute(const char16_t* name) const
{
    for (int i = 0; i < attributes_.GetCount(); ++i) {
        if (attributes_[i].name == name)
            return i;
    }
    return -1;
}

int XmlReader::FindAttributeNoCase(const char16_t* name) const
{
    for (int i = 0; i < attributes_.GetCount(); ++i) {
        if (crt::wcsicmp(attributes_[i].name.CStr(), name) == 0)
            return i;
    }
    return -1;
}
