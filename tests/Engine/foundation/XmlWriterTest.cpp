/*
 * Pins down the exact bytes that XmlWriter leaves on disk, and what it does when a call or the
 * file fails. Most tests pass a script of writer calls to a fixture helper, which runs it on a
 * fresh writer in a scratch folder and returns the file's bytes for comparison with a literal. The
 * tests of failure and replacement build the writer themselves, because they look at HasFailed,
 * Close, the captured log and the old file. The last test hands the written files to XmlReader and
 * compares the values that come back.
 */
#include "Engine/foundation/XmlWriter.h"
#include "Engine/foundation/XmlReader.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/foundation/Printers.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Logged = std::vector<std::string>;
using Script = std::function<void(XmlWriter&)>;

class XmlWriterTest : public testing::Test {
protected:
    // The bytes a writer over a new FILE leaves with these settings.
    std::string WriteWith(const XmlWriterSettings& settings, const Script& script)
    {
        // The name is the same in each call, and "wb" truncates, so a test may call this in a loop
        // and still get only the latest document.
        std::string path = scratch_ / "out.xml";
        {
            // The FILE goes straight to the writer; the helper keeps no pointer and never calls
            // fclose itself.
            XmlWriter writer(std::fopen(path.c_str(), "wb"), settings);
            script(writer);
            // A failed Close is reported here as such, not just as a puzzling difference in bytes
            // later.
            EXPECT_TRUE(writer.Close());
        }
        return scratch_.Read("out.xml");
    }

    // The bytes a writer by name leaves (default settings).
    std::string WriteByName(const Script& script)
    {
        {
            // There is no Close here on purpose to the result: the file is read after the block,
            // so the writer's destructor has to finish the document and put it under its name.
            XmlWriter writer(String((scratch_ / "named.xml").c_str()));
            script(writer);
        }
        return scratch_.Read("named.xml");
    }

    ScratchFolder scratch_;
};

// What a default writer puts first. With this declaration a UTF-8 file carries no byte order mark,
// so the expected strings can start with it directly.
const std::string Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// An element without content closes as <x /> after WriteEndElement but as <x></x> after
// WriteFullEndElement. Each child starts on its own line, two blanks deeper than its parent, and
// nothing follows the last end tag, not even a line break.
TEST_F(XmlWriterTest, DefaultLayout)
{
    std::string written = WriteByName([](XmlWriter& w) {
        w.WriteStartElement(u"profiles");
        w.WriteAttribute(u"currentID", u"1");
        w.WriteStartElement(u"profile");
        w.WriteAttribute(u"name", u"Ann");
        w.WriteAttribute(u"level", u"3");
        w.WriteEndElement();
        w.WriteStartElement(u"note");
        w.WriteString(u"hello");
        w.WriteFullEndElement();
        w.WriteStartElement(u"empty");
        w.WriteFullEndElement();
        w.WriteStartElement(u"outer");
        w.WriteStartElement(u"inner");
        w.WriteEndElement();
        w.WriteEndElement();
        w.WriteEndElement();
    });
    EXPECT_EQ(written, Declaration +
                           "<profiles currentID=\"1\">\r\n"
                           "  <profile name=\"Ann\" level=\"3\" />\r\n"
                           "  <note>hello</note>\r\n"
                           "  <empty></empty>\r\n"
                           "  <outer>\r\n"
                           "    <inner />\r\n"
                           "  </outer>\r\n"
                           "</profiles>");
}

// UTF-16 output starts with a byte order mark in either case. UTF-8 gets one only when the
// declaration is left out, and windows-1251 never gets one, so without its declaration nothing in
// the file tells the encoding.
TEST_F(XmlWriterTest, MarksAndDeclarationsByEncoding)
{
    // Widens each char to two bytes by adding a zero, which is right for the ASCII text used here:
    // '<' becomes 3C 00 in little endian and 00 3C in big endian.
    auto utf16 = [](const std::string& text, bool bigEndian) {
        std::string bytes;
        for (char c : text)
            bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return bytes;
    };
    auto declaration = [](const char* name) {
        return std::string("<?xml version=\"1.0\" encoding=\"") + name + "\"?>\r\n<a />";
    };
    struct Case {
        TextEncoding encoding;
        bool omitDeclaration;
        std::string bytes;
    };
    // The two UTF-16 byte orders declare different names: little endian is "utf-16" and big endian
    // is "unicodeFFFE". The mark is joined on outside utf16(), which would otherwise widen its
    // bytes too.
    const Case cases[] = {
        {TextEncoding::Utf8, false, declaration("utf-8")},
        {TextEncoding::Utf8, true, "\xEF\xBB\xBF<a />"},
        {TextEncoding::Utf16LE, false, "\xFF\xFE" + utf16(declaration("utf-16"), false)},
        {TextEncoding::Utf16BE, false, "\xFE\xFF" + utf16(declaration("unicodeFFFE"), true)},
        {TextEncoding::Utf16LE, true, "\xFF\xFE" + utf16("<a />", false)},
        {TextEncoding::Windows1251, false, declaration("windows-1251")},
        {TextEncoding::Windows1251, true, "<a />"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.encoding));
        XmlWriterSettings settings;
        settings.encoding = c.encoding;
        settings.omitXmlDeclaration = c.omitDeclaration;
        EXPECT_EQ(WriteWith(settings,
                            [](XmlWriter& w) {
                                w.WriteStartElement(u"a");
                                w.WriteEndElement();
                            }),
                  c.bytes);
    }
}

// Raw text is encoded but not replaced by U+FFFD: a character with no place in windows-1251 comes
// out as a zero byte.
TEST_F(XmlWriterTest, CharactersInEachEncoding)
{
    struct Case {
        TextEncoding encoding;
        std::string bytes;  // of u"\u00E9\u0416\u20AC"
    };
    // The explicit lengths are needed because the bytes contain zeros. Built from the bare
    // literal, the big endian string would stop at its first byte and be empty, and the comparison
    // would then prove nothing.
    const Case cases[] = {
        {TextEncoding::Utf8, "\xC3\xA9\xD0\x96\xE2\x82\xAC"},
        {TextEncoding::Utf16LE, std::string("\xE9\0\x16\x04\xAC\x20", 6)},
        {TextEncoding::Utf16BE, std::string("\0\xE9\x04\x16\x20\xAC", 6)},
        {TextEncoding::Windows1251, std::string("\0\xC6\x88", 3)},  // no é in the code page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.encoding));
        XmlWriterSettings settings;
        settings.encoding = c.encoding;
        settings.omitXmlDeclaration = true;
        std::string written = WriteWith(settings, [](XmlWriter& w) { w.WriteRawString(u"\u00E9\u0416\u20AC"); });
        // Only the tail is compared, since the UTF-8 and UTF-16 files have a byte order mark in
        // front of the characters.
        EXPECT_EQ(written.substr(written.size() - c.bytes.size()), c.bytes);
    }
}

// A file that already holds data gets no second byte order mark, although these settings would put
// one in a new file. The new element starts on a fresh line after the old content.
TEST_F(XmlWriterTest, AppendingToAFileThatHoldsData)
{
    scratch_.Write("stats.xml", "\xEF\xBB\xBF<session />");
    std::string path = scratch_ / "stats.xml";
    XmlWriterSettings settings;
    settings.omitXmlDeclaration = true;
    {
        // "ab" keeps the present bytes and writes after them. The block ends before the file is
        // read, so the destructor has finished the output by then.
        XmlWriter writer(std::fopen(path.c_str(), "ab"), settings);
        writer.WriteStartElement(u"session");
        writer.WriteAttribute(u"start", u"10");
        writer.WriteEndElement();
    }
    EXPECT_EQ(scratch_.Read("stats.xml"), "\xEF\xBB\xBF<session />\r\n<session start=\"10\" />");
}

// Quotes and apostrophes are escaped in attribute values. A second top-level element is accepted
// and simply starts on the next line.
TEST_F(XmlWriterTest, EscapesTextAndAttributeValues)
{
    std::string written = WriteWith(XmlWriterSettings(), [](XmlWriter& w) {
        w.WriteStartElement(u"a");
        w.WriteAttribute(u"v", u"5\"");
        w.WriteEndElement();
        w.WriteStartElement(u"b");
        w.WriteAttribute(u"v", u"<&'>");
        // The length 11 counts the embedded zero and the z after it; without it the string would
        // end at the zero. Of the control characters, only tab, line feed and carriage return pass
        // through in text.
        w.WriteString(std::u16string(u"x\x01y\t\n\r\x10\x13\x1F\x00z", 11));
        w.WriteFullEndElement();
    });
    EXPECT_EQ(written, Declaration + "<a v=\"5&quot;\" />\r\n<b v=\"&lt;&amp;&apos;&gt;\">x\uFFFDy\t\n\r\uFFFD\uFFFD\uFFFD\uFFFDz</b>");
}

// Every conforming reader takes what the writer wrote: no character XML forbids, no ill-formed
// UTF-8, and no blank that a reader would fold in an attribute value.
TEST_F(XmlWriterTest, NeverWritesACharacterXmlForbids)
{
    const std::string replaced = "\uFFFD";
    struct Case {
        // A string rather than a char16_t, because a character beyond 16 bits takes two units and
        // the reversed pair is two broken ones.
        std::u16string character;
        std::string inText;
        std::string inAttribute;
    };
    // Tab, line feed and carriage return stay as they are in text but become numeric references in
    // attributes, where a reader would turn the bare characters into blanks. D83D DE00 is U+1F600
    // and gives four UTF-8 bytes, whereas DE00 D83D is two lone surrogates and gives two
    // replacements. The zero needs the count constructor, since a literal holding only a zero
    // would make an empty string.
    const Case cases[] = {
        {std::u16string(1, u'\0'), replaced, replaced},
        {u"\x01", replaced, replaced},
        {u"\x08", replaced, replaced},
        {u"\x0B", replaced, replaced},
        {u"\x0C", replaced, replaced},
        {u"\x0E", replaced, replaced},
        {u"\x10", replaced, replaced},
        {u"\x13", replaced, replaced},
        {u"\x1F", replaced, replaced},
        {u"\t", "\t", "&#9;"},
        {u"\n", "\n", "&#10;"},
        {u"\r", "\r", "&#13;"},
        {u"\uFFFE", replaced, replaced},
        {u"\uFFFF", replaced, replaced},
        {std::u16string(1, char16_t(0xD800)), replaced, replaced},
        {std::u16string(1, char16_t(0xDFFF)), replaced, replaced},
        {std::u16string{0xDE00, 0xD83D}, replaced + replaced, replaced + replaced},
        {u"\U0001F600", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {u" ", " ", " "},
        {u"\uFFFD", replaced, replaced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.inAttribute));
        std::string written = WriteWith(XmlWriterSettings(), [&c](XmlWriter& w) {
            w.WriteStartElement(u"a");
            // The angle brackets on both sides show that the neighbours survive: a lone high
            // surrogate must not swallow the '>' after it, which still has to come out as &gt;.
            w.WriteAttribute(u"v", u"<" + c.character + u">");
            w.WriteString(u"<" + c.character + u">");
            w.WriteFullEndElement();
        });
        EXPECT_EQ(written, Declaration + "<a v=\"&lt;" + c.inAttribute + "&gt;\">&lt;" + c.inText + "&gt;</a>");
    }
}

// Text directly inside an element turns off the line break before the next start tag, as a break
// there would become part of the text. Raw markup after the root follows it with no break either,
// and writing an empty string there adds nothing and does not fail.
TEST_F(XmlWriterTest, TextKeepsTheNextTagOnItsLine)
{
    std::string written = WriteWith(XmlWriterSettings(), [](XmlWriter& w) {
        w.WriteStartElement(u"a");
        w.WriteString(u"text");
        w.WriteStartElement(u"b");
        w.WriteEndElement();
        w.WriteFullEndElement();
        w.WriteRawString(u"<!-- raw -->");
        w.WriteString(u"");
    });
    // The end tag after a child goes on a line of its own.
    EXPECT_EQ(written, Declaration + "<a>text<b />\r\n</a><!-- raw -->");
}

// Turning indent off removes only the blanks, not the line breaks. With newLineOnAttributes the
// first attribute stays beside the tag name and later ones go one level deeper than the element:
// <a> sits at two blanks, so y sits at four.
TEST_F(XmlWriterTest, LineSettings)
{
    struct Case {
        bool indent;
        bool newLineOnAttributes;
        const char16_t* newLine;
        std::string bytes;
    };
    const Case cases[] = {
        {true, true, u"\r\n", "<r>\r\n  <a x=\"1\"\r\n    y=\"2\" />\r\n</r>"},
        {false, false, u"\r\n", "<r>\r\n<a x=\"1\" y=\"2\" />\r\n</r>"},
        {true, false, u"\n", "<r>\n  <a x=\"1\" y=\"2\" />\n</r>"},
    };
    for (const Case& c : cases) {
        XmlWriterSettings settings;
        settings.omitXmlDeclaration = true;
        // Windows-1251 without a declaration has no byte order mark, so the expected strings are
        // markup alone.
        settings.encoding = TextEncoding::Windows1251;
        settings.indent = c.indent;
        settings.newLineOnAttributes = c.newLineOnAttributes;
        settings.newLineChars = c.newLine;
        EXPECT_EQ(WriteWith(settings,
                            [](XmlWriter& w) {
                                w.WriteStartElement(u"r");
                                w.WriteStartElement(u"a");
                                w.WriteAttribute(u"x", u"1");
                                w.WriteAttribute(u"y", u"2");
                                w.WriteEndElement();
                                w.WriteEndElement();
                            }),
                  c.bytes);
    }
}

// While an attribute is open, WriteString adds to its value and escapes each piece: "1" and then
// "&2" give 1&amp;2.
TEST_F(XmlWriterTest, AttributesBuiltPieceByPiece)
{
    std::string written = WriteWith(XmlWriterSettings(), [](XmlWriter& w) {
        w.WriteStartElement(u"a");
        w.WriteStartAttribute(u"v");
        w.WriteString(u"1");
        w.WriteString(u"&2");
        w.WriteEndAttribute();
        w.WriteStartAttribute(u"open");
        w.WriteString(u"3");
        w.WriteStartElement(u"b");  // closes the attribute and the start tag
        w.WriteEndElement();
        w.WriteEndElement();
    });
    EXPECT_EQ(written, Declaration + "<a v=\"1&amp;2\" open=\"3\">\r\n  <b />\r\n</a>");
}

// A folder that does not exist is not created. The writer fails from the start, and later calls do
// nothing; unlike a refused call, this leaves no line in the log.
TEST_F(XmlWriterTest, AFileThatCannotBeCreatedIgnoresEveryCall)
{
    // Set up before the writer, so that a message from its constructor would be caught as well.
    LogCapture capture;
    std::string path = scratch_ / "missing/folder/out.xml";
    XmlWriter writer{String(path.c_str())};
    writer.WriteStartElement(u"a");
    writer.WriteAttribute(u"x", u"1");
    writer.WriteString(u"text");
    writer.WriteEndElement();
    EXPECT_TRUE(writer.HasFailed());
    EXPECT_FALSE(writer.Close());
    EXPECT_FALSE(scratch_.Exists("missing"));
    EXPECT_TRUE(LogCapture::Taken().empty());
}

// Until Close the old content stays readable under the name; Close puts the finished document in
// its place and leaves no named.xml.new behind. A second Close still answers true and changes
// nothing.
TEST_F(XmlWriterTest, ANamedFileIsReplacedOnlyWhenComplete)
{
    scratch_.Write("named.xml", "old");
    std::string path = scratch_ / "named.xml";
    XmlWriter writer{String(path.c_str())};
    writer.WriteStartElement(u"new");
    writer.WriteEndElement();
    EXPECT_EQ(scratch_.Read("named.xml"), "old");
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(scratch_.Read("named.xml"), Declaration + "<new />");
    EXPECT_FALSE(scratch_.Exists("named.xml.new"));
    writer.WriteStartElement(u"late");  // after Close: nothing
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(scratch_.Read("named.xml"), Declaration + "<new />");
}

TEST_F(XmlWriterTest, AFailedWriteIsReported)
{
    // On Linux this device opens normally, but writes to it fail for lack of space. Where it does
    // not exist the test is skipped.
    FILE* full = std::fopen("/dev/full", "wb");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    XmlWriter writer(full, XmlWriterSettings());
    writer.WriteStartElement(u"a");
    // About 300,000 characters, far more than stdio usually buffers, so writes fail during these
    // calls and the writer must remember that until Close.
    for (int i = 0; i < 10000; ++i)
        writer.WriteString(u"more text than a buffer holds ");
    writer.WriteFullEndElement();
    EXPECT_FALSE(writer.Close());
    EXPECT_TRUE(writer.HasFailed());
}

// A refused call logs one line, fails the writer for good and leaves the old file as it was. Names
// are checked when the tag or attribute is started.
TEST_F(XmlWriterTest, RefusedCallsFailTheWriter)
{
    struct Case {
        const char* what;
        Script script;
        const char* logged;
    };
    const Case cases[] = {
        {"element name with a blank", [](XmlWriter& w) { w.WriteStartElement(u"a b"); },
         "'a b' is not an XML name."},
        {"element name with a digit first", [](XmlWriter& w) { w.WriteStartElement(u"1a"); },
         "'1a' is not an XML name."},
        {"empty element name", [](XmlWriter& w) { w.WriteStartElement(u""); }, "'' is not an XML name."},
        {"attribute name with a colon",
         [](XmlWriter& w) {
             w.WriteStartElement(u"a");
             w.WriteAttribute(u"x:y", u"1");
         },
         "'x:y' is not an XML name."},
        {"attribute name with markup",
         [](XmlWriter& w) {
             w.WriteStartElement(u"a");
             // Written as it stands, this name would end the start tag and open a second element:
             // <a x="1"><b.
             w.WriteStartAttribute(u"x=\"1\"><b");
         },
         "'x=\"1\"><b' is not an XML name."},
        {"end tag with nothing open", [](XmlWriter& w) { w.WriteEndElement(); },
         "End tag without an open element."},
        {"attribute in content",
         [](XmlWriter& w) {
             w.WriteStartElement(u"a");
             w.WriteString(u"text");
             w.WriteAttribute(u"x", u"1");
         },
         "Attribute outside a start tag."},
        {"attribute end without attribute",
         [](XmlWriter& w) {
             w.WriteStartElement(u"a");
             w.WriteEndAttribute();
         },
         "End of an attribute that is not open."},
    };
    std::string path = scratch_ / "named.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_.Write("named.xml", "old");
        // Declared outside the writer's block, so it still captures whatever the writer logs while
        // being destroyed.
        LogCapture capture;
        {
            XmlWriter writer{String(path.c_str())};
            c.script(writer);
            // These calls are valid in themselves. They must neither clear the failure nor log
            // anything, since exactly one line is expected below.
            writer.WriteStartElement(u"after");
            writer.WriteEndElement();
            EXPECT_TRUE(writer.HasFailed());
            EXPECT_FALSE(writer.Close());
        }
        EXPECT_EQ(scratch_.Read("named.xml"), "old");
        EXPECT_FALSE(scratch_.Exists("named.xml.new"));
        EXPECT_EQ(LogCapture::Taken(), Logged{"error: '" + path + "': " + c.logged + "\n"});
    }
}

// Each combination of encoding and declaration is written, read back and compared value by value,
// in the order of writing.
TEST_F(XmlWriterTest, TheReaderReadsBackWhatWasWritten)
{
    struct Value {
        std::u16string text;
        // False when some character of the text has no place in the code page; such values are
        // left out of the windows-1251 round.
        bool inWindows1251;
        // Empty means that the text itself is expected back.
        std::u16string readBack;  // when it differs from the text
    };
    const Value values[] = {
        {u"plain", true, {}},
        {u"quotes \" and ' and <tags> & ampersands", true, {}},
        {u"blanks \t\n\r kept", true, {}},
        // U+FFFD is outside windows-1251.
        {u"controls \x01\x02\x1F and " + std::u16string(1, u'\0') + u" zero", false,
         u"controls \uFFFD\uFFFD\uFFFD and \uFFFD zero"},
        {u"\u0416\u0438\u0437\u043D\u044C \u20AC", true, {}},
        {u"\u00E9\u4E2D\uFFFD", false, {}},
        {u"beyond 16 bits \U0001F600 \U0010FFFF", false, {}},
    };
    const TextEncoding encodings[] = {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE,
                                      TextEncoding::Windows1251};
    for (TextEncoding encoding : encodings) {
        for (bool omit : {false, true}) {
            // Packs both loop variables into one number: encoding 2 with the declaration omitted
            // shows as 21.
            SCOPED_TRACE(static_cast<int>(encoding) * 10 + omit);
            XmlWriterSettings settings;
            settings.encoding = encoding;
            settings.omitXmlDeclaration = omit;
            if (encoding == TextEncoding::Windows1251 && omit)
                continue;  // only the declaration names windows-1251
            std::vector<const Value*> kept;
            for (const Value& v : values) {
                if (encoding != TextEncoding::Windows1251 || v.inWindows1251)
                    kept.push_back(&v);
            }
            // The returned bytes are not needed; the reader below opens the same out.xml.
            WriteWith(settings, [&](XmlWriter& w) {
                w.WriteStartElement(u"Values");
                for (const Value* v : kept) {
                    w.WriteStartElement(u"Value");
                    w.WriteAttribute(u"text", v->text);
                    w.WriteEndElement();
                }
                w.WriteEndElement();
            });
            XmlReader reader(String((scratch_ / "out.xml").c_str()));
            // Takes the Values tag before the loop, which would otherwise treat it as the first
            // Value and find no attribute on it.
            reader.ReadStartElement();
            size_t next = 0;
            while (reader.Read()) {
                if (reader.GetNodeType() != XmlNodeType::Element)
                    continue;
                // ASSERT rather than EXPECT, because next indexes kept just below and a surplus
                // element would reach past its end.
                ASSERT_LT(next, kept.size());
                ASSERT_EQ(reader.GetAttributes().GetCount(), 1);
                const std::u16string& expected = kept[next]->readBack.empty() ? kept[next]->text : kept[next]->readBack;
                EXPECT_EQ(reader.GetAttributes()[0].value.Std(), expected);
                ++next;
            }
            // Catches missing elements, which the loop alone would let pass.
            EXPECT_EQ(next, kept.size());
            EXPECT_FALSE(reader.HasError());
            EXPECT_EQ(reader.GetEncoding(), encoding);
        }
    }
}

}  // namespace
