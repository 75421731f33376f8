/*
 * Reads XML forward, one node at a time, from a file or a byte array. The first Read loads the
 * bytes, settles the encoding and decodes the text into one NUL-padded UTF-16 buffer; from then on
 * one position moves through that buffer. Node values and attributes stay pointers into it and
 * become strings on request, and they belong to the current node until the next Read. The first
 * error is kept and logged, and after it Read returns false. The typed readers are sequences of
 * Read calls with checks on the node type between them.
 */
#include "Engine/foundation/XmlReader.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/FileCharIo.h"
#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/XmlName.h"
#include "Platform/system/WinFiles.h"

#include <algorithm>
#include <climits>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Names and values land in strings that are reused from node to node: clear and append keep
// to the plain copy, where assign also weighs up overlapping text.
void Assign(WString& target, const char16_t* begin, const char16_t* end)
{
    std::u16string& text = target.Std();
    text.clear();
    text.append(begin, static_cast<size_t>(end - begin));
}

bool Equals(const char16_t* text, int length, const char16_t* word)
{
    // A word shorter than the text fails at its own NUL, a longer one at the final test: "amp"
    // matches neither "am" nor "ampx". The text itself must hold no NUL.
    int i = 0;
    for (; i < length; ++i) {
        if (text[i] != word[i])
            return false;
    }
    return word[i] == 0;
}

// The character an entity name (the text between '&' and ';') stands for; -1 for a name that
// yields the ampersand alone.
long EntityCharacter(const char16_t* name, int length)
{
    struct Named {
        const char16_t* name;
        char16_t character;
    };
    // nbsp yields a plain space (32) and cr a line feed (10).
    static const Named named[] = {{u"quot", 34}, {u"lt", 60},   {u"amp", 38}, {u"gt", 62},
                                  {u"apos", 39}, {u"nbsp", 32}, {u"cr", 10}};
    for (const Named& entry : named) {
        if (Equals(name, length, entry.name))
            return entry.character;
    }
    // An unknown name such as "foo" ends here with -1; DecodeEntities then writes '&' and drops
    // the name and its semicolon.
    if (length < 2 || name[0] != '#')
        return -1;
    bool hex = name[1] == 'x';
    if (hex && length < 3)
        return -1;
    // The copy puts a NUL right after the digits, as the source text runs on past them. "#x41"
    // scans "41" as hexadecimal and gives 65; without digits the value stays 0.
    std::u16string number(name + (hex ? 2 : 1), name + length);
    unsigned int value = 0;
    crt::swscanf(number.c_str(), hex ? u"%x" : u"%i", &value);
    // A character beyond 16 bits takes its surrogate pair; beyond Unicode there is none.
    return value > 0x10FFFF ? static_cast<long>(ReplacementCharacter) : static_cast<long>(value);
}

// Replaces each '&' ... ';' by its character; an '&' without a later ';' stays as it is.
void DecodeEntities(const char16_t* begin, const char16_t* end, WString& out)
{
    std::u16string& text = out.Std();
    const char16_t* amp = std::char_traits<char16_t>::find(begin, static_cast<size_t>(end - begin), u'&');
    text.clear();
    const char16_t* p = begin;
    // p marks the first unit not yet copied. For "a&lt;b" the loop appends "a", then '<', and
    // leaves p on "b" for the final append.
    while (amp) {
        text.append(p, amp);
        const char16_t* semicolon =
            std::char_traits<char16_t>::find(amp + 1, static_cast<size_t>(end - amp - 1), u';');
        if (!semicolon) {
            // Going back to the '&' lets the final append copy it and the rest unchanged.
            p = amp;
            break;
        }
        long character = EntityCharacter(amp + 1, static_cast<int>(semicolon - amp - 1));
        AppendCodePoint(text, character < 0 ? U'&' : static_cast<char32_t>(character));
        p = semicolon + 1;
        amp = std::char_traits<char16_t>::find(p, static_cast<size_t>(end - p), u'&');
    }
    text.append(p, end);
}

// The decoded text ends in this many NUL units, so that the scanners may read a block of 8
// units from any position up to the first NUL.
constexpr size_t TextPadding = 8;

// The units are uninitialised: whoever fills the buffer must write TextPadding NULs after the
// decoded length.
std::unique_ptr<char16_t[]> NewText(size_t length)
{
    return std::unique_ptr<char16_t[]>(new char16_t[length + TextPadding]);
}

// The first unit at or after p that is one of a, b, c or the NUL.
const char16_t* FindUnit(const char16_t* p, char16_t a, char16_t b, char16_t c)
{
#ifdef __SSE2__
    const __m128i wantA = _mm_set1_epi16(static_cast<short>(a));
    const __m128i wantB = _mm_set1_epi16(static_cast<short>(b));
    const __m128i wantC = _mm_set1_epi16(static_cast<short>(c));
    const __m128i zero = _mm_setzero_si128();
    // The compare with zero ends the loop at the text's end, and the padding keeps even a block
    // starting on the first NUL inside the buffer. The caller must therefore not start beyond that
    // NUL.
    for (;; p += 8) {
        __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, wantA), _mm_cmpeq_epi16(units, wantB)),
                                    _mm_or_si128(_mm_cmpeq_epi16(units, wantC), _mm_cmpeq_epi16(units, zero)));
        int mask = _mm_movemask_epi8(hits);
        // The mask holds two bits per unit, so the lowest set bit halved is the unit's index: a
        // hit in unit 3 sets bits 6 and 7, and 6 >> 1 is 3.
        if (mask != 0)
            return p + (__builtin_ctz(static_cast<unsigned>(mask)) >> 1);
    }
#else
    for (; *p != a && *p != b && *p != c && *p != 0; ++p) {
    }
    return p;
#endif
}

// The first unit at or after p that is no ASCII name character.
const char16_t* SkipAsciiNameUnits(const char16_t* p)
{
#ifdef __SSE2__
    const __m128i belowA = _mm_set1_epi16('a' - 1);
    const __m128i aboveZ = _mm_set1_epi16('z' + 1);
    const __m128i below0 = _mm_set1_epi16('0' - 1);
    const __m128i above9 = _mm_set1_epi16('9' + 1);
    const __m128i caseBit = _mm_set1_epi16(0x20);
    const __m128i underscore = _mm_set1_epi16('_');
    const __m128i minus = _mm_set1_epi16('-');
    const __m128i dot = _mm_set1_epi16('.');
    for (;; p += 8) {
        // Signed compares: units from 0x8000 on are below everything and count as no name unit.
        __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Setting bit 0x20 moves 'A'..'Z' onto 'a'..'z', and no unit other than a letter lands in
        // that range, so one range check covers both cases.
        __m128i lower = _mm_or_si128(units, caseBit);
        __m128i letter = _mm_and_si128(_mm_cmpgt_epi16(lower, belowA), _mm_cmplt_epi16(lower, aboveZ));
        __m128i digit = _mm_and_si128(_mm_cmpgt_epi16(units, below0), _mm_cmplt_epi16(units, above9));
        __m128i mark = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, underscore), _mm_cmpeq_epi16(units, minus)),
                                    _mm_cmpeq_epi16(units, dot));
        int mask = _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), mark));
        // A full mask means 8 name characters. Otherwise the lowest zero bit marks the first other
        // unit; NUL is in none of the classes, so the text's end stops the loop too.
        if (mask != 0xFFFF)
            return p + (__builtin_ctz(~static_cast<unsigned>(mask)) >> 1);
    }
#else
    while (*p < 128 && IsXmlNamePart(*p))
        ++p;
    return p;
#endif
}

// A byte pattern at the start of the input and what it decides: the encoding and how many bytes of
// mark to leave out of the text. Encoding None stands for a form that is recognised but refused.
// Patterns that are already part of the text have skip 0.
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

// Widens 16 bytes when all of them are ASCII.
inline bool WidenAscii16(const uint8_t* bytes, char16_t* out)
{
#ifdef __SSE2__
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    // The mask collects the top bit of each byte, so any set bit means a byte from 0x80 on;
    // nothing has been written then, and the caller decodes character by character.
    if (_mm_movemask_epi8(block) != 0)
        return false;
    __m128i zero = _mm_setzero_si128();
    // Interleaving with zero bytes makes little-endian units: 0x41 becomes 0x0041.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(block, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(block, zero));
#else
    uint64_t block[2];
    std::memcpy(block, bytes, sizeof block);
    if (((block[0] | block[1]) & 0x8080808080808080u) != 0)
        return false;
    for (int i = 0; i < 16; ++i)
        out[i] = bytes[i];
#endif
    return true;
}

// Decodes until the input ends or a sequence is rejected; returns the units written.
template <MemoryCharDecoder decode>
size_t DecodeWith(const uint8_t* bytes, const uint8_t* end, char16_t* out)
{
    char16_t* start = out;
    while (bytes < end) {
        if constexpr (decode == &DecodeUtf8Char) {
            // Data files are mostly ASCII: widen it a block at a time.
            if (end - bytes >= 16 && WidenAscii16(bytes, out)) {
                bytes += 16;
                out += 16;
                continue;
            }
            if (*bytes < 0x80) {
                *out++ = *bytes++;
                continue;
            }
        }
        int used;
        char32_t c = decode(bytes, static_cast<int>(end - bytes), used);
        // A rejected sequence ends the text here; what was decoded before it is kept.
        if (used == 0)
            break;
        // A character beyond 16 bits takes two units, never more than the bytes it came from.
        out += PutCodePoint(c, out);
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
    // DecodeInput turns None away before this point, so the default is UTF-8.
    default:
        return DecodeWith<&DecodeUtf8Char>(bytes, end, out);
    }
}

}  // namespace

// The constructors just store the source; nothing is opened or decoded until Read calls Load.
XmlReader::XmlReader(const String& fileName) : fileName_(fileName) {}

XmlReader::XmlReader(const Array<uint8_t>& bytes) : rawBytes_(bytes) {}

XmlReader::~XmlReader() = default;

// ---- Loading and decoding

bool XmlReader::Load()
{
    // Bytes from the constructor go first, and the file is opened when there are none. A reader
    // with neither reports an error.
    if (rawBytes_.IsEmpty()) {
        if (fileName_.IsEmpty()) {
            ReportError(nullptr);
            return false;
        }
        if (!ReadFile())
            return false;
    }
    bool decoded = DecodeInput();
    // The decoded text replaces the raw bytes. From here on text_ keeps Read from loading again,
    // or error_ does after a failure.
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
    // An empty file counts as a failed read.
    bool complete = ReadAllBytes(file, rawBytes_) && rawBytes_.GetCount() > 0;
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
    // The signatures compare up to 4 bytes and the tail test reads b[2] and b[3], so shorter input
    // has to be refused first. The shortest element, <a/>, just fits.
    if (count < 4) {
        ReportError(nullptr);
        return false;
    }
    const uint8_t* b = rawBytes_.GetData();
    TextEncoding encoding = TextEncoding::Utf8;
    int skip = 0;
    bool marked = false;
    for (const Signature& s : signatures) {
        if (std::memcmp(b, s.bytes, static_cast<size_t>(s.length)) != 0)
            continue;
        // FF FE 00 00 is passed over here and reaches the four-byte entry, which refuses it; FF FE
        // 3C 00 is accepted as UTF-16LE.
        if (s.needsNonZeroTail && b[2] == 0 && b[3] == 0)
            continue;
        encoding = s.encoding;
        skip = s.skip;
        marked = true;
        break;
    }
    // Set before the probe, which may replace this UTF-8 default by windows-1251.
    encoding_ = encoding;
    // A matching signature settles the encoding alone; the declaration is not consulted then.
    if (!marked && !DetectDeclaredEncoding())
        return false;
    if (encoding_ == TextEncoding::None) {
        ReportError("Unsupported XML encoding.");
        return false;
    }
    DecodeText(b + skip, count - skip);
    return true;
}

// Runs the normal parser over a temporary buffer holding the input up to its first '>', to find
// the encoding attribute of an XML declaration. probing_ turns parse errors into a flag, so input
// that fails here keeps UTF-8 and is judged when it is parsed for real. False means a declared
// encoding that is not known.
bool XmlReader::DetectDeclaredEncoding()
{
    const uint8_t* bytes = rawBytes_.GetData();
    const void* close = std::memchr(bytes, '>', static_cast<size_t>(rawBytes_.GetCount()));
    // Without a '>' there is no complete declaration, and UTF-8 stays.
    if (!close)
        return true;
    const uint8_t* end = static_cast<const uint8_t*>(close) + 1;
    std::unique_ptr<char16_t[]> probe = NewText(static_cast<size_t>(end - bytes));
    // An ASCII declaration has the same bytes in UTF-8 and windows-1251, so this decoder can read
    // it before the encoding is known.
    size_t length = DecodeWith<&DecodeUtf8Char>(bytes, end, probe.get());
    std::fill_n(probe.get() + length, TextPadding, u'\0');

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
    // The node and the position pointed into probe, which is freed on return. Parsing a tag may
    // also have changed pendingEnd_, depth_ and line_, and Read must start without those traces.
    position_ = nullptr;
    pendingEnd_ = false;
    depth_ = 0;
    line_ = 1;
    return known;
}

void XmlReader::DecodeText(const uint8_t* bytes, int count)
{
    bool wide = encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE;
    // No decoder writes more units than this: a UTF-16 unit takes two bytes, and the other
    // encodings need at least one byte per unit, a four-byte UTF-8 sequence giving two units.
    // NewText adds the room for the padding.
    size_t capacity = static_cast<size_t>(wide ? count / 2 : count);
    text_ = NewText(capacity);
    size_t length = DecodeAll(encoding_, bytes, bytes + count, text_.get());
    std::fill_n(text_.get() + length, TextPadding, u'\0');
    position_ = text_.get();
}

// ---- Errors

void XmlReader::ReportError(const char* message)
{
    // A probe error is neither logged nor kept, so the reader stays usable for the real pass.
    if (probing_) {
        probeFailed_ = true;
        return;
    }
    // The first error stays. Later calls, such as a typed reader complaining after a failed Read,
    // neither replace nor log anything.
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
    errorText_ = message ? where + ": " + message : where;
    Log("%s\n", errorText_.CStr());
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
    // Depth rises on leaving a start tag, not on reading it, so a start tag and its end tag show
    // the same depth_: for a top-level <a>text</a> the nodes have depths 0, 1 and 0.
    if (nodeType_ == XmlNodeType::Element)
        ++depth_;
    // The second node of an empty-element tag: it keeps name_, has no value or attributes and does
    // not move the position. The increment above balances the decrement here.
    if (pendingEnd_) {
        pendingEnd_ = false;
        nodeType_ = XmlNodeType::EndElement;
        value_.Std().clear();
        lazyValue_ = nullptr;
        attributes_.Clear();
        --depth_;
        return true;
    }
    // Blanks are skipped outside elements; inside one they belong to its Text node.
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
    lazyValue_ = nullptr;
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
    // The padding NULs make looking three units ahead possible at the text's end. Any other "<!"
    // goes to ParseStartTag, where '!' is rejected as the start of a name.
    if (p[1] == '!' && p[2] == '-' && p[3] == '-') {
        position_ += 4;
        return ParseComment();
    }
    position_ += 1;
    return ParseStartTag();
}

void XmlReader::SkipBlankRun()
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
    for (;; ++p) {
        // FindUnit takes three units and two matter here, so the line feed is given twice. The
        // loop ends at '<' or at the NUL.
        p = FindUnit(p, u'<', u'\n', u'\n');
        if (*p != '\n')
            break;
        ++lines;
    }
    line_ += lines;
    SetLazyValue(start, p);
    position_ = p;
    nodeType_ = XmlNodeType::Text;
}

const WString& XmlReader::GetValue() const
{
    // The first call copies the range and clears lazyValue_, so later calls return the same
    // string. The copy is literal. The reference serves until the next Read, which clears value_.
    if (lazyValue_) {
        Assign(value_, lazyValue_, lazyValueEnd_);
        lazyValue_ = nullptr;
    }
    return value_;
}

// Values are copied out of the text only when someone asks for them: loaders pass over most
// text between elements and every raw attribute list.
void XmlReader::SetLazyValue(const char16_t* begin, const char16_t* end)
{
    lazyValue_ = begin;
    lazyValueEnd_ = end;
}

// The scanners' inner step: kept inline in them.
inline bool XmlReader::ScanName()
{
    const char16_t* p = position_;
    if (!IsXmlNameStart(*p)) {
        ReportBadNameStart(*p);
        return false;
    }
    // The fast scan covers runs of ASCII. A non-ASCII letter or digit stops it, passes
    // IsXmlNamePart, and the scan resumes after it. On success position_ is just behind the name.
    for (++p;; ++p) {
        p = SkipAsciiNameUnits(p);
        if (*p < 128 || !IsXmlNamePart(*p))
            break;
    }
    position_ = p;
    return true;
}

bool XmlReader::ParseName(WString& name)
{
    const char16_t* start = position_;
    if (!ScanName())
        return false;
    Assign(name, start, position_);
    return true;
}

void XmlReader::ReportBadNameStart(char16_t first)
{
    String message = first <= 127
                         ? FormatString("The character '%c' is illegal at the begining of an XML name.", first)
                         : FormatString("The character #x%04X is illegal at the begining of an XML name.", first);
    ReportError(message.CStr());
}

bool XmlReader::ParseStartTag()
{
    nodeType_ = XmlNodeType::Element;
    if (!ParseName(name_))
        return false;
    SkipBlanks();
    // The value of a start tag is its attribute list as written: for <a x="1"/> it is x="1".
    const char16_t* listStart = position_;
    for (;;) {
        const char16_t* p = position_;
        if (p[0] == '/' && p[1] == '>') {
            SetLazyValue(listStart, p);
            position_ = p + 2;
            // Makes the next Read deliver the matching EndElement.
            pendingEnd_ = true;
            return true;
        }
        if (p[0] == '>') {
            SetLazyValue(listStart, p);
            position_ = p + 1;
            return true;
        }
        // At the text's end ParseAttribute fails on the NUL, so this loop cannot run past it.
        if (!ParseAttribute())
            return false;
    }
}

bool XmlReader::ParseAttribute()
{
    XmlAttributeList::Span& attribute = attributes_.Append();
    const char16_t* name = position_;
    attribute.name = attribute.value = name;  // empty, should the attribute end early
    if (!ScanName())
        return false;
    attribute.name = name;
    attribute.nameLength = static_cast<int>(position_ - name);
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
    bool entities = false;
    int lines = 0;
    // A single scan finds the closing quote, counts line feeds and notes whether an '&' occurs, so
    // that Copy decodes entities just where there are some. The other kind of quote is ordinary
    // text.
    for (;; ++p) {
        p = FindUnit(p, quote, u'&', u'\n');
        char16_t c = *p;
        if (c == quote)
            break;
        if (c == 0) {
            // Brought up to date first, because the message contains the line number.
            line_ += lines;
            position_ = p;
            ReportError("End of attribute value '\"' expected.");
            return false;
        }
        lines += c == '\n';
        entities |= c == '&';
    }
    line_ += lines;
    attribute.value = start;
    attribute.valueLength = static_cast<int>(p - start);
    attribute.entities = entities;
    position_ = p + 1;
    // Blanks after the value are consumed here, so the calling loops find the next name or the
    // closing mark right at position_.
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
    // Undoes the increment Read made on leaving the start tag; Skip relies on the two being equal.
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
        // Any "--" ends the scan: before '>' it closes the comment, elsewhere it is an error. The
        // value is the text between the opening and closing marks.
        if (c == '-' && p[1] == '-') {
            position_ = p;
            if (p[2] != '>') {
                ReportError("Sequence '--' is illegal inside XML comments.");
                return false;
            }
            SetLazyValue(start, p);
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
    // The xml declaration has its attributes parsed like those of a start tag; other instructions
    // keep their content as raw text.
    if (name_ == u"xml") {
        nodeType_ = XmlNodeType::XmlDeclaration;
        for (;;) {
            const char16_t* p = position_;
            if (p[0] == '?' && p[1] == '>') {
                SetLazyValue(contentStart, p);
                position_ = p + 2;
                return true;
            }
            // Tested before ParseAttribute, so a declaration cut off here gets this message
            // instead of one about an illegal name.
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
            SetLazyValue(contentStart, p);
            position_ = p + 2;
            return true;
        }
        line_ += c == '\n';
    }
}

// ---- Moving and typed content

bool XmlReader::IsStartElement()
{
    // Looks at the current node before reading, so it does not move when already on a start tag.
    // Text, comments and declarations are passed over; an end tag met first gives false and stays
    // current.
    for (;;) {
        if (nodeType_ == XmlNodeType::Element)
            return true;
        if (nodeType_ == XmlNodeType::EndElement || !Read())
            return false;
    }
}

bool XmlReader::IsEndElement()
{
    // The mirror of IsStartElement: a start tag met first stops the search, so no child element is
    // passed over.
    for (;;) {
        if (nodeType_ == XmlNodeType::EndElement)
            return true;
        if (nodeType_ == XmlNodeType::Element || !Read())
            return false;
    }
}

void XmlReader::ReadStartElement()
{
    // Moves on to the first node inside the element, which for <a/> is its EndElement.
    if (IsStartElement())
        Read();
    else
        ReportError("Start of an element expected.");
}

void XmlReader::ReadEndElement()
{
    // Read returns false after the last end tag of a document, which is no error, so its result is
    // not used.
    if (IsEndElement())
        Read();
    else
        ReportError("End of an element expected.");
}

bool XmlReader::MoveToContent()
{
    // An element boundary is not passed: on the end tag of <a></a> the result is false, and the
    // ReadContent methods report an error.
    while (nodeType_ == XmlNodeType::ProcessingInstruction || nodeType_ == XmlNodeType::Comment) {
        if (!Read())
            break;
    }
    return nodeType_ == XmlNodeType::Text;
}

bool XmlReader::Skip()
{
    if (nodeType_ == XmlNodeType::Element) {
        // The matching end tag is the one at the starting depth, whatever elements lie between.
        // Skipping <a><b/></a> from depth 0 passes the end of b at depth 1 and stops at the end of
        // a at depth 0.
        int depth = depth_;
        while (Read()) {
            if (nodeType_ == XmlNodeType::EndElement && depth_ == depth)
                break;
        }
    }
    // Steps past the end tag just found; on a node other than a start tag this is the whole move.
    return Read();
}

bool XmlReader::ReadContentAsBool()
{
    if (MoveToContent()) {
        const WString& text = GetValue();
        // The match is exact: "True" or " 1" is reported as an error.
        bool isFalse = text == u"0" || text == u"false";
        if (isFalse || text == u"1" || text == u"true") {
            // text refers to value_, which Read clears, so the answer must already be in isFalse.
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
    // Stays 0 when the scan finds no number; no error is reported then.
    int value = 0;
    crt::swscanf(GetValue().CStr(), u"%i", &value);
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
    crt::swscanf(GetValue().CStr(), u"%f", &value);
    Read();
    return value;
}

WString XmlReader::ReadContentAsString()
{
    if (!MoveToContent()) {
        ReportError("String value expected.");
        return WString();
    }
    // A copy, not a reference, because the following Read clears the reader's value.
    WString value = GetValue();
    Read();
    return value;
}

bool XmlReader::ReadElementBool()
{
    // Start tag, content and end tag must be read in this order, each step leaving the reader
    // where the next begins. If one fails, the later ones change nothing about the recorded error.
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
    int length = static_cast<int>(std::char_traits<char16_t>::length(name));
    // Compares names in the text buffer without copying any attribute; of two equal names the
    // first is found.
    for (int i = 0; i < attributes_.GetCount(); ++i) {
        if (attributes_.NameIs(i, name, length))
            return i;
    }
    return -1;
}

int XmlReader::FindAttributeNoCase(const char16_t* name) const
{
    int length = static_cast<int>(std::char_traits<char16_t>::length(name));
    for (int i = 0; i < attributes_.GetCount(); ++i) {
        if (attributes_.NameIsNoCase(i, name, length))
            return i;
    }
    return -1;
}

const WString* XmlReader::FindAttributeValueNoCase(const char16_t* name) const
{
    int index = FindAttributeNoCase(name);
    // The pointer leads into the attribute list, which the next Read clears, so it must be used
    // before that.
    return index < 0 ? nullptr : &attributes_[index].value;
}

// ---- Attribute list

void XmlAttributeList::Grow()
{
    // The two arrays run in parallel, entry i in each describing the same attribute, and must grow
    // together: Copy fills attributes_[i] from spans_[i].
    spans_.MakeRoomFor(count_ + 1);
    attributes_.MakeRoomFor(count_ + 1);
    spans_.SetCount(count_ + 1);
    attributes_.SetCount(count_ + 1);
}

void XmlAttributeList::Copy(int i) const
{
    Span& span = spans_[i];
    XmlAttribute& attribute = attributes_[i];
    Assign(attribute.name, span.name, span.name + span.nameLength);
    // Entities are decoded in values alone; the name is copied as written.
    if (span.entities)
        DecodeEntities(span.value, span.value + span.valueLength, attribute.value);
    else
        Assign(attribute.value, span.value, span.value + span.valueLength);
    span.copied = true;
}

const XmlAttribute* XmlAttributeList::begin() const
{
    // The caller walks the strings through a plain pointer, so each must be filled before it is
    // handed out. allCopied_ spares later calls the loop.
    if (!allCopied_) {
        for (int i = 0; i < count_; ++i) {
            if (!spans_[i].copied)
                Copy(i);
        }
        allCopied_ = true;
    }
    return attributes_.GetData();
}

bool XmlAttributeList::NameIs(int i, const char16_t* name, int length) const
{
    const Span& span = spans_[i];
    // The length goes first, since a name in the buffer has no NUL behind it and the compare
    // covers just length units.
    return span.nameLength == length &&
           std::char_traits<char16_t>::compare(span.name, name, static_cast<size_t>(length)) == 0;
}

// Compares the first length units and does not look at span.nameLength, so the caller has to make
// sure the lengths agree.
bool XmlAttributeList::SameNameNoCase(const Span& span, const char16_t* name, int length)
{
    // Data files mostly spell names the way their loaders do.
    if (std::char_traits<char16_t>::compare(span.name, name, static_cast<size_t>(length)) == 0)
        return true;
    return crt::wcsnicmp(span.name, name, static_cast<size_t>(length)) == 0;
}
