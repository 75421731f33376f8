#pragma once
// Writes an XML document sequentially: start and end tags, attributes and escaped text, with
// optional indentation, in one of the engine's four text encodings. End tags need no name: the
// writer keeps the open elements.
//
// A writer by file name replaces the file only when the whole document was written (new file
// beside the old one, checked writes, sync, rename), so a crash or a full disk never leaves a
// torn file. A writer over a FILE the caller opened appends to it and closes it at the end.
//
// Calls the writer refuses (a name that is no XML name, an end tag with no element open, an
// attribute outside a start tag) are logged and fail the writer: nothing more is written and
// Close reports false.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/FileCharIo.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/WString.h"

#include <cstdio>
#include <memory>

class SafeFileWriter;

struct XmlWriterSettings {
    TextEncoding encoding = TextEncoding::Utf8;
    bool indent = true;
    WString indentChars = u"  ";  // once per open element
    WString newLineChars = u"\r\n";
    bool newLineOnAttributes = false;  // every attribute after the first on its own line
    bool omitXmlDeclaration = false;   // with Utf8 a byte-order mark is written instead
};

class XmlWriter {
public:
    // Default settings; the file is created at the first write.
    explicit XmlWriter(const String& fileName);
    // A FILE that already holds data gets neither byte-order mark nor declaration.
    XmlWriter(FILE* file, const XmlWriterSettings& settings);
    // Closes the file; open elements are not closed.
    ~XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    void WriteStartElement(const WString& name);
    // An element without content becomes an empty-element tag.
    void WriteEndElement();
    // Always an end tag.
    void WriteFullEndElement();
    void WriteStartAttribute(const WString& name);
    void WriteEndAttribute();
    void WriteAttribute(const WString& name, const WString& value);
    // Escaped text content or attribute value.
    void WriteString(const WString& text);
    void WriteRawString(const WString& text);

    // Finishes the file: true when every byte reached it (a writer by name has then replaced
    // its file; a writer that never wrote has nothing to do). Later calls write nothing.
    bool Close();
    bool HasFailed() const { return failed_; }

private:
    enum State { Start = 0, InAttribute = 1, InStartTag = 2, InContent = 3 };

    bool Open();
    void WriteRaw(const char16_t* text, int count);
    void WriteRaw(const char16_t* text) { WriteRaw(text, 0); }
    void WriteRaw(const WString& text) { WriteRaw(text.CStr(), text.GetLength()); }
    void WriteIndent();
    void CloseStartTag();
    bool CheckName(const WString& name);
    void Refuse(const char* message);

    String fileName_;
    FILE* file_ = nullptr;
    XmlWriterSettings settings_;
    int state_ = Start;
    Array<WString> openElements_;
    bool noAttributeYet_ = false;
    bool lastWasText_ = false;
    bool failed_ = false;
    bool closed_ = false;
    FileCharWriter writeChar_ = nullptr;
    std::unique_ptr<SafeFileWriter> safeFile_;
};
