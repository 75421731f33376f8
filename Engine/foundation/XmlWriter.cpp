/*
 * Writes an XML document piece by piece, to a named file or to a FILE the caller has opened. All
 * output passes through WriteRaw, which on first use opens the file and writes the mark and
 * declaration, and which encodes each character. state_ tells whether the next piece lands in a
 * start tag, an attribute value or content, so a new element or text can finish an open start tag
 * by itself; openElements_ supplies the end tag names and the indent depth. The first failure sets
 * failed_, and nothing is written after it. Callers end their elements and then ask Close for the
 * result, as Close adds no missing end tags.
 */
#include "Engine/foundation/XmlWriter.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/Exception.h"
#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/SafeFileWriter.h"
#include "Engine/foundation/XmlName.h"

namespace {

FileCharWriter CharWriterOf(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16LE:
        return &WriteUtf16LEChar;
    case TextEncoding::Utf16BE:
        return &WriteUtf16BEChar;
    case TextEncoding::Windows1251:
        return &WriteWindows1251Char;
    default:
        return &WriteUtf8Char;
    }
}

// The name put in the declaration. Its cases must stay in step with CharWriterOf, default
// included, or the declared encoding would not match the bytes.
const char16_t* EncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16LE:
        return u"utf-16";
    case TextEncoding::Utf16BE:
        return u"unicodeFFFE";
    case TextEncoding::Windows1251:
        return u"windows-1251";
    default:
        return u"utf-8";
    }
}

// The escape of a character of text or of an attribute value; null when it stands as itself. A
// character XML forbids becomes U+FFFD, so that every conforming reader takes the file; tab, CR
// and LF in a value are references, which a reader keeps instead of turning them into blanks.
const char16_t* EscapeOf(char16_t c, bool inAttribute)
{
    switch (c) {
    case '"':
        return u"&quot;";
    case '&':
        return u"&amp;";
    case '\'':
        return u"&apos;";
    case '<':
        return u"&lt;";
    case '>':
        return u"&gt;";
    case 9:
        return inAttribute ? u"&#9;" : nullptr;
    case 10:
        return inAttribute ? u"&#10;" : nullptr;
    case 13:
        return inAttribute ? u"&#13;" : nullptr;
    default:
        // Surrogates pass here: WriteRaw writes a pair as its character and a lone one as U+FFFD.
        return IsXmlChar(c) || IsHighSurrogate(c) || IsLowSurrogate(c) ? nullptr : u"\uFFFD";
    }
}

}  // namespace

XmlWriter::XmlWriter(const String& fileName) : fileName_(fileName) {}

XmlWriter::XmlWriter(FILE* file, const XmlWriterSettings& settings) : file_(file), settings_(settings)
{
    // A file that already has content is continued: skipping Start means no mark and no second
    // declaration.
    if (FileSizeOf(file) > 0)
        state_ = InContent;
}

XmlWriter::~XmlWriter()
{
    Close();
}

bool XmlWriter::Close()
{
    // A repeated call, such as the destructor's after an explicit Close, only returns the first
    // result.
    if (closed_)
        return !failed_;
    closed_ = true;
    bool ok = !failed_;
    if (safeFile_) {
        // After a failure Commit is not called at all.
        ok = ok && safeFile_->Commit();
        safeFile_.reset();
    } else if (file_) {
        // The error flag is read while the file is still open, and fclose stands before ok so that
        // the file is closed even after a failure.
        ok = !std::ferror(file_) && ok;
        ok = std::fclose(file_) == 0 && ok;
    }
    file_ = nullptr;
    failed_ = !ok;
    return ok;
}

bool XmlWriter::Open()
{
    if (!fileName_.IsEmpty()) {
        safeFile_ = std::make_unique<SafeFileWriter>(fileName_);
        file_ = safeFile_->GetFile();
    }
    return file_ != nullptr;
}

void XmlWriter::WriteRaw(const char16_t* text, int count)
{
    // Settled once, at the first write; a later change of the encoding setting would have no
    // effect.
    if (!writeChar_)
        writeChar_ = CharWriterOf(settings_.encoding);
    if (failed_ || closed_)
        return;
    if (state_ == Start) {
        if (!Open()) {
            failed_ = true;
            return;
        }
        // Must precede the writes below: they call WriteRaw again, which would otherwise open the
        // file and start the prologue anew without end.
        state_ = InContent;
        TextEncoding encoding = settings_.encoding;
        // UTF-16 gets a mark in any case, UTF-8 only when no declaration names the encoding.
        bool mark = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE ||
                    (encoding == TextEncoding::Utf8 && settings_.omitXmlDeclaration);
        if (mark)
            WriteRaw(u"\xFEFF");
        if (!settings_.omitXmlDeclaration) {
            WriteRaw(u"<?xml version=\"1.0\" encoding=\"");
            WriteRaw(EncodingName(encoding));
            WriteRaw(u"\"?>");
            WriteRaw(settings_.newLineChars);
        }
    }
    // A count of zero or less means a terminated string to be measured, so a caller with an empty
    // range must not call at all.
    if (count <= 0)
        count = static_cast<int>(crt::wcslen(text));
    // Pairs go out as their character and lone surrogates as U+FFFD: never ill-formed output.
    for (int i = 0; i < count && !failed_;)
        failed_ = !writeChar_(file_, NextCodePoint(text, count, i));
}

// The line break is written even with indent off; that setting governs only the indentChars, one
// set per open element.
void XmlWriter::WriteIndent()
{
    WriteRaw(settings_.newLineChars);
    if (settings_.indent) {
        for (int i = 0; i < openElements_.GetCount(); ++i)
            WriteRaw(settings_.indentChars);
    }
}

void XmlWriter::CloseStartTag()
{
    WriteRaw(u">");
    state_ = InContent;
    lastWasText_ = false;
}

bool XmlWriter::CheckName(const WString& name)
{
    if (IsXmlName(name))
        return true;
    Refuse(FormatString("'%s' is not an XML name.", WStringToUtf8(name).CStr()).CStr());
    return false;
}

// Only the first refusal is logged. A failed open or write sets failed_ in WriteRaw without
// passing here.
void XmlWriter::Refuse(const char* message)
{
    if (failed_ || closed_)
        return;
    failed_ = true;
    if (fileName_.IsEmpty())
        Log("error: XmlWriter: %s\n", message);
    else
        Log("error: '%s': %s\n", fileName_.CStr(), message);
}

void XmlWriter::WriteStartElement(const WString& name)
{
    try {
        if (!CheckName(name))
            return;
        // The order matters: ending the attribute puts state_ back to InStartTag, which the next
        // test then closes.
        if (state_ == InAttribute)
            WriteEndAttribute();
        if (state_ == InStartTag)
            CloseStartTag();
        // No break after text, where it would become part of the content, nor before the very
        // first tag, since the declaration brings its own.
        if (!lastWasText_ && state_ != Start)
            WriteIndent();
        WriteRaw(u"<");
        WriteRaw(name);
        // Added after the indent, so an element is indented by its ancestors alone: the root by 0,
        // its child by 1.
        openElements_.Add(name);
        state_ = InStartTag;
        noAttributeYet_ = true;
    }
    ZV_CATCH_TRACE("XmlWriter::WriteStartElement")
}

void XmlWriter::WriteEndElement()
{
    try {
        if (state_ != InStartTag) {
            WriteFullEndElement();
            return;
        }
        WriteRaw(u" />");
        openElements_.Pop();
        state_ = InContent;
        lastWasText_ = false;
    }
    ZV_CATCH_TRACE("XmlWriter::WriteEndElement")
}

void XmlWriter::WriteFullEndElement()
{
    try {
        if (openElements_.IsEmpty()) {
            Refuse("End tag without an open element.");
            return;
        }
        // Taken before CloseStartTag changes the state, so that an element without content comes
        // out as <a></a> on one line.
        bool startTagOpen = state_ == InStartTag;
        if (state_ == InAttribute)
            WriteEndAttribute();
        if (state_ == InStartTag)
            CloseStartTag();
        // Popped before the indent, which puts the end tag at the depth of its start tag.
        WString name = openElements_.Pop();
        if (!lastWasText_ && !startTagOpen)
            WriteIndent();
        WriteRaw(u"</");
        WriteRaw(name);
        WriteRaw(u">");
        state_ = InContent;
        lastWasText_ = false;
    }
    ZV_CATCH_TRACE("XmlWriter::WriteFullEndElement")
}

void XmlWriter::WriteStartAttribute(const WString& name)
{
    try {
        if (!CheckName(name))
            return;
        if (state_ != InStartTag) {
            Refuse("Attribute outside a start tag.");
            return;
        }
        // With newLineOnAttributes the first attribute stays beside the element name; later ones
        // get their own line, one level deeper than the tag because the element itself is already
        // counted.
        if (!settings_.newLineOnAttributes || noAttributeYet_)
            WriteRaw(u" ");
        else
            WriteIndent();
        WriteRaw(name);
        WriteRaw(u"=\"");
        state_ = InAttribute;
        noAttributeYet_ = false;
    }
    ZV_CATCH_TRACE("XmlWriter::WriteStartAttribute")
}

void XmlWriter::WriteEndAttribute()
{
    try {
        if (state_ != InAttribute) {
            Refuse("End of an attribute that is not open.");
            return;
        }
        WriteRaw(u"\"");
        state_ = InStartTag;
    }
    ZV_CATCH_TRACE("XmlWriter::WriteEndAttribute")
}

void XmlWriter::WriteAttribute(const WString& name, const WString& value)
{
    try {
        WriteStartAttribute(name);
        // After a refused name the state is still InStartTag, and WriteString would treat the
        // value as content and close the tag.
        if (state_ != InAttribute)
            return;
        WriteString(value);
        WriteEndAttribute();
    }
    ZV_CATCH_TRACE("XmlWriter::WriteAttribute")
}

void XmlWriter::WriteString(const WString& text)
{
    // Empty text leaves the start tag open, so WriteEndElement can still write the short form.
    if (text.IsEmpty())
        return;
    if (state_ == InStartTag)
        CloseStartTag();
    const bool inAttribute = state_ == InAttribute;
    const char16_t* run = text.CStr();
    const char16_t* end = run + text.GetLength();
    for (const char16_t* p = run; p < end; ++p) {
        const char16_t* escape = EscapeOf(*p, inAttribute);
        if (!escape)
            continue;
        // Stretches without escapes go out whole: a<b in content becomes a, &lt; and b. The test
        // is needed because a count of 0 would make WriteRaw write the whole rest of the text.
        if (p > run)
            WriteRaw(run, static_cast<int>(p - run));
        WriteRaw(escape);
        run = p + 1;
    }
    if (end > run)
        WriteRaw(run, static_cast<int>(end - run));
    // Text in an attribute value does not count, as it has no bearing on the indent of the next
    // tag.
    if (state_ == InContent)
        lastWasText_ = true;
}

// Passes markup through unescaped. It neither closes an open start tag nor sets lastWasText_, so a
// following tag is placed as if this text were not there.
void XmlWriter::WriteRawString(const WString& text)
{
    if (!text.IsEmpty())
        WriteRaw(text);
}
