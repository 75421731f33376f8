/*
 * Runs the XML reader over small documents held in memory or in scratch files and checks the
 * nodes, positions, values and log lines it gives. Most tests build a reader from bytes, call Read
 * until it returns false and compare one descriptive string per node. The typed readers, Skip and
 * the start and end tests are checked by where they leave the reader standing, since the next call
 * works from that node. Log output is captured around the reader's work, so an unexpected message
 * fails a test as well as a missing one.
 */
#include "Engine/foundation/XmlReader.h"
#include "Engine/foundation/TextEncoding.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/foundation/Printers.h"
#include "tests/Platform/system/ScratchFolder.h"
#include "tests/Platform/system/Fifo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Logged = std::vector<std::string>;

// Copies by the string's own length, so zero bytes survive when the caller built the string with
// an explicit length. A plain literal with a zero in it would be cut off there before it arrives.
Array<uint8_t> Bytes(const std::string& text)
{
    Array<uint8_t> bytes;
    for (char c : text)
        bytes.Add(static_cast<uint8_t>(c));
    return bytes;
}

std::string Utf8(const WString& text)
{
    return WStringToUtf8(text).CStr();
}

// One line per node: "<a x=1>", "</a>", "T[text]", "C[comment]", "?xml v=1", "?pi[content]".
std::string Describe(const XmlReader& reader)
{
    std::string attributes;
    for (const XmlAttribute& a : reader.GetAttributes()) {
        attributes += ' ';
        attributes += Utf8(a.name);
        attributes += '=';
        attributes += Utf8(a.value);
    }
    std::string name = Utf8(reader.GetName());
    std::string value = Utf8(reader.GetValue());
    switch (reader.GetNodeType()) {
    case XmlNodeType::Element:
        return "<" + name + attributes + ">";
    case XmlNodeType::EndElement:
        return "</" + name + ">";
    case XmlNodeType::Text:
        return "T[" + value + "]";
    case XmlNodeType::Comment:
        return "C[" + value + "]";
    case XmlNodeType::XmlDeclaration:
        return "?" + name + attributes;
    case XmlNodeType::ProcessingInstruction:
        return "?" + name + "[" + value + "]";
    default:
        return "none";
    }
}

// Reads until the document ends or fails. The limit of 100 nodes keeps a reader that never
// finishes from hanging the test.
std::vector<std::string> Nodes(XmlReader& reader)
{
    std::vector<std::string> nodes;
    while (reader.Read() && nodes.size() < 100)
        nodes.push_back(Describe(reader));
    return nodes;
}

std::vector<std::string> NodesOf(const std::string& document)
{
    XmlReader reader(Bytes(document));
    return Nodes(reader);
}

TEST(XmlReaderTest, NodeSequences)
{
    struct Case {
        const char* document;
        std::vector<std::string> nodes;
    };
    // An empty-element tag gives a start node and an end node, just like a start tag followed at
    // once by its end tag, so loops over the nodes need no special case for it.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- made by hand -->\r\n<Level name='One'>"
         "<?editor keep this?><Building type=\"Hut\"/>text</Level>",
         {"?xml version=1.0 encoding=utf-8", "C[ made by hand ]", "<Level name=One>", "?editor[keep this]",
          "<Building type=Hut>", "</Building>", "T[text]", "</Level>"}},
        // Blanks are text inside elements and skipped between top-level nodes; blanks that run
        // to the end give one empty text.
        {"  <a>  </a>\n", {"<a>", "T[  ]", "</a>", "T[]"}},
        {"<a>\n  <b />\n</a>", {"<a>", "T[\n  ]", "<b>", "</b>", "T[\n]", "</a>"}},
        // An empty-element tag closes even at the very end of the input.
        {"<a x=\"1\"/>", {"<a x=1>", "</a>"}},
        {"<a/>\r\n", {"<a>", "</a>", "T[]"}},
        // Names: letters, digits, '-', '.', '_'; a colon is not part of one.
        {"<_a.b-c1 d_2.x-y='v'></_a.b-c1>", {"<_a.b-c1 d_2.x-y=v>", "</_a.b-c1>"}},
        // End tags are not matched against their start tags.
        {"<a></b>", {"<a>", "</b>"}},
        // Blanks around '=' and between attributes; none needed after a quote.
        {"<a x = \"1\"y='2'\n z=\"3\" ></a>", {"<a x=1 y=2 z=3>", "</a>"}},
        // Entities stay undecoded in text.
        {"<a>&amp; &lt;</a>", {"<a>", "T[&amp; &lt;]", "</a>"}},
        {"<a>\xC3\xA9t\xC3\xA9</a>", {"<a>", "T[\xC3\xA9t\xC3\xA9]", "</a>"}},
        {"", {}},
    };
    LogCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(NodesOf(c.document), c.nodes);
    }
    // One capture spans the whole table, so this also proves that the other documents, mismatched
    // end tags included, log nothing.
    EXPECT_EQ(LogCapture::Taken(), Logged{"error\n"});  // the empty input only
}

TEST(XmlReaderTest, DepthCountsOpenElements)
{
    XmlReader reader(Bytes("<a><b x='1'/><c>t</c></a>"));
    std::vector<std::pair<std::string, int>> seen;
    while (reader.Read())
        seen.emplace_back(Describe(reader), reader.GetDepth());
    // A start tag is reported with the depth outside it and its end tag with the same number. The
    // text t lies inside both a and c, so its depth is 2.
    std::vector<std::pair<std::string, int>> expected = {{"<a>", 0}, {"<b x=1>", 1}, {"</b>", 1}, {"<c>", 1},
                                                         {"T[t]", 2}, {"</c>", 1},   {"</a>", 0}};
    EXPECT_EQ(seen, expected);
}

TEST(XmlReaderTest, LinesCountEveryLineFeedPassed)
{
    XmlReader reader(Bytes("\n<a x='1\n2'>\n<!-- \n -->\n<?p \n?>\n<b\n/>\n</a>"));
    std::vector<std::pair<std::string, int>> seen;
    while (reader.Read())
        seen.emplace_back(Describe(reader).substr(0, 2), reader.GetLine());
    std::vector<std::pair<std::string, int>> expected = {{"<a", 3}, {"T[", 4}, {"C[", 5}, {"T[", 6}, {"?p", 7},
                                                         {"T[", 8}, {"<b", 9}, {"</", 9}, {"T[", 10}, {"</", 10}};
    EXPECT_EQ(seen, expected);
}

TEST(XmlReaderTest, AttributeValuesDecodeEntities)
{
    struct Case {
        const char* raw;
        std::u16string value;
    };
    // A reference runs from '&' to the next ';', and without a ';' the text stays as it is. An
    // unknown name is dropped together with its ';' while the '&' stays, so "&unknown;x" becomes
    // "&x". A numeric reference whose digits cannot be read gives a zero unit, whereas one with
    // nothing after "&#" or "&#x" counts as unknown and leaves '&'.
    const Case cases[] = {
        {"a &amp; b", u"a & b"},
        {"&lt;&gt;&quot;&apos;", u"<>\"'"},
        {"x&nbsp;y&cr;z", u"x y\nz"},
        {"&#65;&#x42;&#7;", u"AB\x07"},
        {"&#010;", u"\x08"},  // a leading 0 reads as octal
        {"&#xzz;&#q;", std::u16string(2, u'\0')},
        {"&#x1F600;", u"\U0001F600"},
        {"&unknown;x", u"&x"},
        {"&some words here;end", u"&end"},
        {"&#;&#x;", u"&&"},
        {"fish & chips", u"fish & chips"},
        {"&amp", u"&amp"},
        {"no entity", u"no entity"},
        {"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        // The value is wrapped in double quotes, so a row must not contain one itself.
        XmlReader reader(Bytes(std::string("<a v=\"") + c.raw + "\" />"));
        ASSERT_TRUE(reader.Read());
        ASSERT_EQ(reader.GetAttributes().GetCount(), 1);
        EXPECT_EQ(reader.GetAttributes()[0].value.Std(), c.value);
    }
}

TEST(XmlReaderTest, ElementValueIsTheRawAttributeList)
{
    // The value starts at the first attribute, after any blanks, and runs up to '>' or '/>',
    // keeping trailing blanks. Entities stay undecoded here, unlike in the attribute values.
    const std::pair<const char*, std::u16string> cases[] = {
        {"<a  x=\"&amp;\" y='2' />", u"x=\"&amp;\" y='2' "},
        {"<a x='1'>", u"x='1'"},
        {"<a >", u""},
    };
    for (const auto& [document, value] : cases) {
        XmlReader reader(Bytes(document));
        ASSERT_TRUE(reader.Read());
        EXPECT_EQ(reader.GetValue().Std(), value);
    }
}

TEST(XmlReaderTest, FindAttributeTakesTheFirstOfAName)
{
    XmlReader reader(Bytes("<a Name='1' name='2' name='3'/>"));
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(reader.GetAttributes().GetCount(), 3);
    // The exact search passes over "Name" at index 0 and finds the first "name" at 1, while the
    // search without case stops at 0. A miss is -1, or null from the variant that returns the
    // value.
    EXPECT_EQ(reader.FindAttribute(u"name"), 1);
    EXPECT_EQ(reader.FindAttribute(u"NAME"), -1);
    EXPECT_EQ(reader.FindAttributeNoCase(u"NAME"), 0);
    EXPECT_EQ(reader.FindAttributeNoCase(u"other"), -1);
    ASSERT_NE(reader.FindAttributeValueNoCase(u"NAME"), nullptr);
    EXPECT_EQ(reader.FindAttributeValueNoCase(u"NAME")->Std(), u"1");
    EXPECT_EQ(reader.FindAttributeValueNoCase(u"other"), nullptr);
    // Moves to the end tag of the same empty element, which carries no attributes.
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(reader.GetAttributes().GetCount(), 0);  // cleared at every Read
    EXPECT_EQ(reader.FindAttribute(u"name"), -1);
}

TEST(XmlReaderTest, NamesAreComparedWholeAndByCase)
{
    // The names are near misses of "name": one shorter, one longer, one differing in case and one
    // in a single letter. A comparison that checked just a prefix, or ignored length, would pick
    // the wrong index.
    XmlReader reader(Bytes("<a nam='1' names='2' nAme='3' name='4' _x='5' nbme='6'/>"));
    ASSERT_TRUE(reader.Read());
    struct Case {
        const char16_t* name;
        // The index expected from each search, or -1 for no match.
        int exact;
        int noCase;
    };
    const Case cases[] = {
        {u"name", 3, 2}, {u"NAME", -1, 2}, {u"nam", 0, 0}, {u"na", -1, -1},
        {u"_X", -1, 4},  {u"nbme", 5, 5},  {u"", -1, -1},  {u"namesake", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reader.FindAttribute(c.name), c.exact);
        EXPECT_EQ(reader.FindAttributeNoCase(c.name), c.noCase);
    }
    // Looking names up copies nothing; reading an attribute gives both its parts.
    EXPECT_EQ(reader.GetAttributes()[2].name.Std(), u"nAme");
    EXPECT_EQ(reader.GetAttributes()[2].value.Std(), u"3");
}

TEST(XmlReaderTest, MalformedDocumentsReportTheirFirstError)
{
    struct Case {
        const char* document;
        // Nodes delivered before the error. The broken node itself is not counted, because Read
        // returns false for it.
        int nodesBefore;
        const char* message;
    };
    // The messages are compared letter for letter, so the spelling here must match what the reader
    // logs. A character outside ASCII is named by its code: the bytes C3 97 decode to U+00D7. In
    // the last row the blank between '/' and '>' keeps them from closing the tag, so '/' is taken
    // for the start of an attribute name.
    const Case cases[] = {
        {"<!DOCTYPE html>", 0, "The character '!' is illegal at the begining of an XML name."},
        {"<![CDATA[x]]>", 0, "The character '!' is illegal at the begining of an XML name."},
        {"<a><1/></a>", 1, "The character '1' is illegal at the begining of an XML name."},
        {"<\xC3\x97/>", 0, "The character #x00D7 is illegal at the begining of an XML name."},
        {"<a x:y='1'/>", 0, "Missing attribute value."},
        {"<a b></a>", 0, "Missing attribute value."},
        {"<a b=1/>", 0, "Missing attribute value."},
        {"<a b=\"1></a>", 0, "End of attribute value '\"' expected."},
        {"<a b='1\"/>", 0, "End of attribute value '\"' expected."},
        {"<a></a x>", 1, "'>' expected."},
        {"<!-- a -- b -->", 0, "Sequence '--' is illegal inside XML comments."},
        {"<a><!-- open", 1, "Missing end of comment '-->'."},
        {"<?xml version=\"1.0\"", 0, "Missing end of XML declaration '?>'."},
        {"<?xml version=\"1.0\" ?><?pi open", 1, "Missing end of instruction '?>'."},
        {"<a / >", 0, "The character '/' is illegal at the begining of an XML name."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        // A fresh capture for each document keeps its single message apart from those of the
        // others.
        LogCapture capture;
        XmlReader reader(Bytes(c.document));
        EXPECT_EQ(static_cast<int>(Nodes(reader).size()), c.nodesBefore);
        EXPECT_TRUE(reader.HasError());
        EXPECT_EQ(LogCapture::Taken(), Logged{std::string("error: ") + c.message + "\n"});
        // The error is lasting: a further Read fails again rather than resuming after the bad
        // spot.
        EXPECT_FALSE(reader.Read());
    }
}

TEST(XmlReaderTest, OnlyTheFirstErrorIsLogged)
{
    LogCapture capture;
    XmlReader reader(Bytes("<!-- -- -->"));
    EXPECT_FALSE(reader.Read());
    // The calls below run on a reader that has already failed. They must return their empty
    // results quietly, or one broken file would fill the log.
    reader.ReadStartElement();
    EXPECT_EQ(reader.ReadElementInt(), 0);
    EXPECT_FALSE(reader.Read());
    EXPECT_EQ(LogCapture::Taken(), Logged{"error: Sequence '--' is illegal inside XML comments.\n"});
}

TEST(XmlReaderTest, InputEncodings)
{
    // "<a v='é€'/>" in each form, and what it decodes to.
    std::u16string text = u"<a v='\u00E9\u20AC'/>";
    // Encodes the text in either byte order, with or without a mark. Without a mark a declaration
    // goes in front that names no encoding, so the reader has to tell the byte order from the
    // bytes themselves.
    auto utf16 = [&](bool bigEndian, bool mark) {
        std::string bytes = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
        std::u16string all = mark ? text : u"<?xml version='1.0'?>" + text;
        for (char16_t c : all) {
            char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
            // The letter a, U+0061, becomes 00 61 in big-endian and 61 00 in little-endian.
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
    };
    // The declared names are written in capitals in two rows, so they must be recognised without
    // regard to case.
    const Case cases[] = {
        {"utf-8 without mark", "<a v='\xC3\xA9\xE2\x82\xAC'/>", TextEncoding::Utf8},
        {"utf-8 with mark", "\xEF\xBB\xBF<a v='\xC3\xA9\xE2\x82\xAC'/>", TextEncoding::Utf8},
        {"declared utf-8", "<?xml version='1.0' encoding='UTF-8'?><a v='\xC3\xA9\xE2\x82\xAC'/>",
         TextEncoding::Utf8},
        {"declared windows-1251",
         "<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?><a v='\xC0\x88'/>", TextEncoding::Windows1251},
        {"utf-16le with mark", utf16(false, true), TextEncoding::Utf16LE},
        {"utf-16le without mark", utf16(false, false), TextEncoding::Utf16LE},
        {"utf-16be with mark", utf16(true, true), TextEncoding::Utf16BE},
        {"utf-16be without mark", utf16(true, false), TextEncoding::Utf16BE},
    };
    LogCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlReader reader(Bytes(c.bytes));
        // Passes over a declaration, where there is one, and stops at the element that carries the
        // attribute.
        while (reader.Read() && reader.GetNodeType() != XmlNodeType::Element) {
        }
        EXPECT_EQ(reader.GetEncoding(), c.encoding);
        ASSERT_EQ(reader.GetAttributes().GetCount(), 1);
        // Windows-1251 has no U+00E9, so its row holds the bytes C0 88 instead, which decode to
        // U+0410 and U+20AC.
        std::u16string expected = c.encoding == TextEncoding::Windows1251 ? u"\u0410\u20AC" : u"\u00E9\u20AC";
        EXPECT_EQ(reader.GetAttributes()[0].value.Std(), expected);
    }
    EXPECT_TRUE(LogCapture::Taken().empty());
}

TEST(XmlReaderTest, AMarkWinsOverTheDeclaration)
{
    XmlReader reader(Bytes("\xEF\xBB\xBF<?xml version='1.0' encoding='windows-1251'?><a v='\xC3\xA9'/>"));
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(Describe(reader), "?xml version=1.0 encoding=windows-1251");
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(reader.GetEncoding(), TextEncoding::Utf8);
    // The bytes C3 A9 are one character in UTF-8. Had the declared encoding been followed, they
    // would have given two.
    EXPECT_EQ(reader.GetAttributes()[0].value.Std(), u"\u00E9");
}

TEST(XmlReaderTest, UnusableEncodingsYieldNoNode)
{
    struct Case {
        std::string bytes;
        const char* message;
    };
    // Rows with zero bytes pass their length explicitly, or the string would end at the first
    // zero. The second row begins like a UTF-16LE mark, but two more zero bytes follow, as in a
    // UTF-32 mark, so two bytes are not enough to choose the encoding. The unknown declared name
    // fails the first Read, so not even the declaration is returned as a node.
    const Case cases[] = {
        {std::string("\0\0<\0a\0/\0>\0", 10), "Unsupported XML encoding."},
        {std::string("\xFF\xFE\0\0<\0\0\0", 8), "Unsupported XML encoding."},
        {std::string("\xFE\xFF\0\0\0\0\0<", 8), "Unsupported XML encoding."},
        {"<?xml version='1.0' encoding='iso-8859-1'?><a/>", "Unknown XML encoding specified."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        LogCapture capture;
        XmlReader reader(Bytes(c.bytes));
        EXPECT_FALSE(reader.Read());
        EXPECT_EQ(LogCapture::Taken(), Logged{std::string("error: ") + c.message + "\n"});
    }
}

TEST(XmlReaderTest, DecodingStopsAtTheFirstRejectedSequence)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> nodes;
    };
    // A rejected sequence ends the input there, as though the document had been cut short, and no
    // error is raised. Text collected before it is still delivered: "x" comes back, "y" does not.
    // Byte 0x98 decodes to zero and stops the input just as a zero unit does. In the UTF-16 rows
    // nothing stands between the tag and the bad unit, so no text node follows.
    const Case cases[] = {
        {"bad utf-8", "<a>x\xFFy</a>", {"<a>", "T[x]"}},
        {"cut utf-8", "<a>x\xE2\x82", {"<a>", "T[x]"}},
        {"windows-1251 0x98", "<?xml version='1.0' encoding='windows-1251'?><a>x\x98y</a>",
         {"?xml version=1.0 encoding=windows-1251", "<a>", "T[x]"}},
        {"zero unit", std::string("<a>x\0y</a>", 10), {"<a>", "T[x]"}},
        {"utf-16be lone high surrogate", std::string("\xFE\xFF\0<\0a\0>\xD8\x3D\0x", 12), {"<a>"}},
        {"utf-16le lone high surrogate", std::string("\xFF\xFE<\0a\0>\0\x3D\xD8x\0", 12), {"<a>"}},
    };
    LogCapture capture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlReader reader(Bytes(c.bytes));
        EXPECT_EQ(Nodes(reader), c.nodes);
        EXPECT_FALSE(reader.HasError());
    }
    EXPECT_TRUE(LogCapture::Taken().empty());
}

// A character beyond 16 bits, written in any encoding or as a reference, is its surrogate pair.
TEST(XmlReaderTest, CharactersBeyond16BitsKeepTheirSurrogatePair)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string value;
    };
    // U+1F600 less 0x10000 is 0xF600, whose upper and lower ten bits, 0x3D and 0x200, give the
    // pair D83D DE00. The limit is U+10FFFF: the bytes F7 BF BF BF stand for 0x1FFFFF and the
    // reference &#x110000; is one past the limit, so both become U+FFFD.
    const Case cases[] = {
        {"utf-8", "<a v='\xF0\x9F\x98\x80!'/>", u"\U0001F600!"},
        {"utf-8 last plane", "<a v='\xF4\x8F\xBF\xBF'/>", u"\U0010FFFF"},
        {"utf-8 beyond unicode", "<a v='\xF7\xBF\xBF\xBF'/>", u"\uFFFD"},
        {"utf-16le", std::string("\xFF\xFE<\0a\0 \0v\0=\0'\0\x3D\xD8\0\xDE'\0/\0>\0", 24), u"\U0001F600"},
        {"utf-16be", std::string("\xFE\xFF\0<\0a\0 \0v\0=\0'\xD8\x3D\xDE\0\0'\0/\0>", 24), u"\U0001F600"},
        {"hexadecimal reference", "<a v='&#x1F600;&#x10FFFF;'/>", u"\U0001F600\U0010FFFF"},
        {"decimal reference", "<a v='&#128512;'/>", u"\U0001F600"},
        {"reference beyond unicode", "<a v='&#x110000;'/>", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XmlReader reader(Bytes(c.bytes));
        ASSERT_TRUE(reader.Read());
        ASSERT_EQ(reader.GetAttributes().GetCount(), 1);
        EXPECT_EQ(reader.GetAttributes()[0].value.Std(), c.value);
    }
}

TEST(XmlReaderTest, ABrokenFirstTagIsReportedWhereItStands)
{
    LogCapture capture;
    XmlReader reader(Bytes("\n\n<a b>"));
    EXPECT_FALSE(reader.Read());
    EXPECT_EQ(reader.GetEncoding(), TextEncoding::Utf8);
    // Two line feeds come before the tag, so the line is 3. Both the line and the encoding stay
    // readable although no node was returned.
    EXPECT_EQ(reader.GetLine(), 3);
    EXPECT_EQ(LogCapture::Taken(), Logged{"error: Missing attribute value.\n"});
}

TEST(XmlReaderTest, FilesAreReadWhole)
{
    ScratchFolder scratch;
    scratch.Write("Level.xml", "\xEF\xBB\xBF<Level>\r\n  <Hut x='1'/>\r\n</Level>\r\n");
    XmlReader reader(String((scratch / "Level.xml").c_str()));
    // The byte order mark does not show up as a node, and line ends stay CR LF instead of being
    // reduced to a line feed. The last one, after the root, gives the empty text.
    EXPECT_EQ(Nodes(reader), (std::vector<std::string>{"<Level>", "T[\r\n  ]", "<Hut x=1>", "</Hut>", "T[\r\n]",
                                                       "</Level>", "T[]"}));
    EXPECT_FALSE(reader.HasError());
}

TEST(XmlReaderTest, FileErrorsNameTheFileAndLine)
{
    ScratchFolder scratch;
    scratch.Write("empty.xml", "");
    scratch.Write("short.xml", "<a>");
    scratch.Write("broken.xml", "<a>\r\n\r\n  <1/>\r\n</a>");
    scratch.MakeFolder("folder.xml");
    struct Case {
        std::string name;
        const char* logged;  // after "error: '<path>'"
    };
    // The line number appears just for an error inside the document: the bad tag stands after two
    // line ends, hence (3). A file that cannot be opened or is empty gets a reason without a line,
    // and the three-byte file gets the path alone.
    const Case cases[] = {
        {"missing.xml", ": Failed opening an XML file.\n"},
        {"folder.xml", ": Failed opening an XML file.\n"},
        {"empty.xml", ": Failed reading an XML file.\n"},
        {"short.xml", "\n"},
        {"broken.xml", "(3): The character '1' is illegal at the begining of an XML name.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        // The logged path must equal the one given to the reader, so the expected text is built
        // from the same string.
        std::string path = scratch / c.name;
        XmlReader reader(String(path.c_str()));
        Nodes(reader);
        EXPECT_EQ(LogCapture::Taken(), Logged{"error: '" + path + "'" + c.logged});
    }
}

TEST(XmlReaderTest, ReadersWithoutInputLogAPlainError)
{
    LogCapture capture;
    // Braces are needed here: with parentheses this line would declare a function taking a
    // function, not a reader.
    XmlReader unnamed{String()};
    EXPECT_FALSE(unnamed.Read());
    // Three bytes are refused as input even though they form a whole tag, and with no file name
    // the log line is bare.
    XmlReader tiny(Bytes("<a>"));
    EXPECT_FALSE(tiny.Read());
    EXPECT_EQ(LogCapture::Taken(), (Logged{"error\n", "error\n"}));
}

TEST(XmlReaderTest, TypedElementReaders)
{
    enum Kind { Int, Float, Bool, Text };
    struct Case {
        const char* document;
        Kind kind;
        // The expected result as text, so that one table can serve the four kinds.
        const char* value;
        const char* message;  // null: no error
    };
    // Numbers follow the base prefix, so "010" is 8, and unreadable text gives 0 without an error,
    // while a missing text is an error. Booleans must match exactly: "True" and " 1" are refused.
    // Comments and instructions before the text are passed over. In the last row the value 5 is
    // still returned, although an element stands where the end tag should be.
    const Case cases[] = {
        {"<v>5</v>", Int, "5", nullptr},
        {"<v>-0x10</v>", Int, "-16", nullptr},
        {"<v>010</v>", Int, "8", nullptr},
        {"<v>ten</v>", Int, "0", nullptr},
        {"<v><!-- c --><?p x?>7</v>", Int, "7", nullptr},
        {"<v/>", Int, "0", "Integer value expected."},
        {"<v>2.5</v>", Float, "2.5", nullptr},
        {"<v>x</v>", Float, "0", nullptr},
        {"<v></v>", Float, "0", "Float value expected."},
        {"<v>true</v>", Bool, "1", nullptr},
        {"<v>1</v>", Bool, "1", nullptr},
        {"<v>false</v>", Bool, "0", nullptr},
        {"<v>0</v>", Bool, "0", nullptr},
        {"<v>True</v>", Bool, "0", "Boolean value expected."},
        {"<v> 1</v>", Bool, "0", "Boolean value expected."},
        {"<v>a &amp; b</v>", Text, "a &amp; b", nullptr},
        {"<v/>", Text, "", "String value expected."},
        {"</v>", Int, "0", "Start of an element expected."},
        {"<v>5<w/></v>", Int, "5", "End of an element expected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        LogCapture capture;
        XmlReader reader(Bytes(std::string("<r>") + c.document + "<after/></r>"));
        // Passes the wrapping root and leaves the reader on the element under test, which the
        // typed readers expect as their current node.
        reader.ReadStartElement();
        std::string value;
        switch (c.kind) {
        case Int:
            value = std::to_string(reader.ReadElementInt());
            break;
        case Float: {
            char buffer[32];
            // The %g format drops trailing zeros, so 2.5 prints as "2.5" and zero as "0", matching
            // the table.
            std::snprintf(buffer, sizeof buffer, "%g", reader.ReadElementFloat());
            value = buffer;
            break;
        }
        case Bool:
            value = reader.ReadElementBool() ? "1" : "0";
            break;
        case Text:
            value = Utf8(reader.ReadElementString());
            break;
        }
        EXPECT_EQ(value, c.value);
        if (c.message) {
            EXPECT_EQ(LogCapture::Taken(), Logged{std::string("error: ") + c.message + "\n"});
        } else {
            EXPECT_TRUE(LogCapture::Taken().empty());
            EXPECT_EQ(Describe(reader), "<after>");  // the reader stands past the element
        }
    }
}

TEST(XmlReaderTest, SkipPassesTheWholeSubtree)
{
    // The subtree holds another element named a, so stopping at the first end tag of that name
    // would end the skip too early.
    XmlReader reader(Bytes("<r><a><b>1</b><c/><a/></a><d/></r>"));
    reader.ReadStartElement();
    ASSERT_EQ(Describe(reader), "<a>");
    EXPECT_TRUE(reader.Skip());
    // Skip has already moved to the node after the subtree. A loader that calls Read next would
    // lose that node.
    EXPECT_EQ(Describe(reader), "<d>");
    EXPECT_TRUE(reader.Skip());  // an empty-element tag: past its end
    EXPECT_EQ(Describe(reader), "</r>");
    EXPECT_FALSE(reader.Skip());  // any other node: one Read, and the document is over
    EXPECT_FALSE(reader.Read());
}

TEST(XmlReaderTest, SkipTellsWhenATruncatedDocumentEnds)
{
    // A loader that skips unknown elements must learn that nothing follows, or it would spin.
    XmlReader reader(Bytes("<r><unknown><x>"));
    reader.ReadStartElement();
    ASSERT_EQ(Describe(reader), "<unknown>");
    // The input ends before the matching end tag is found, and the return value is what reports
    // it.
    EXPECT_FALSE(reader.Skip());
    EXPECT_FALSE(reader.Read());
}

TEST(XmlReaderTest, StartAndEndTestsStopAtTheOtherKind)
{
    XmlReader reader(Bytes("<r> <!-- c --> </r><s/> "));
    EXPECT_TRUE(reader.IsStartElement());  // reads the first node
    EXPECT_EQ(Describe(reader), "<r>");
    EXPECT_TRUE(reader.IsStartElement());  // already there: no read
    EXPECT_FALSE(reader.IsEndElement());
    EXPECT_TRUE(reader.Read());
    // Both tests move past text and comments until they meet a start or end tag, and then stay
    // there.
    EXPECT_TRUE(reader.IsEndElement());  // past text and comment
    EXPECT_EQ(Describe(reader), "</r>");
    // Staying at the end tag matters: a loop asking for further children stops at its parent's end
    // instead of running on into the next element.
    EXPECT_FALSE(reader.IsStartElement());  // at an end tag: no read
    EXPECT_TRUE(reader.Read());
    EXPECT_TRUE(reader.IsStartElement());
    // Moves from the start node of the empty element to its end node.
    EXPECT_TRUE(reader.Read());
    EXPECT_FALSE(reader.IsStartElement());  // </s>
    EXPECT_TRUE(reader.Read());             // the empty text at the end
    EXPECT_FALSE(reader.IsStartElement());  // the end of the input
}

TEST(XmlReaderTest, ALoaderLoopSeesEveryElement)
{
    XmlReader reader(Bytes("<?xml version='1.0'?>\n<Levels>\n  <Level name='a'/>\n  <!-- x -->\n"
                           "  <Level name='b'><Goal/></Level>\n</Levels>\n"));
    // Skips the declaration and enters the root, ending on the node after its start tag. Here that
    // is blank text, so the first Read of the loop loses no element; were a child to follow the
    // root tag directly, that Read would pass over it.
    reader.ReadStartElement();
    std::vector<std::string> elements;
    while (reader.Read()) {
        if (reader.GetNodeType() == XmlNodeType::Element)
            elements.push_back(Describe(reader));
    }
    // The nested Goal is listed too, because the loop looks at nodes of any depth.
    EXPECT_EQ(elements, (std::vector<std::string>{"<Level name=a>", "<Level name=b>", "<Goal>"}));
    EXPECT_FALSE(reader.HasError());
}

TEST(XmlReaderTest, AFileThatIsAPipeFailsAtOnce)
{
    ScratchFolder scratch;
    // Opening a pipe for reading normally blocks until someone opens it for writing, so a reader
    // that did not check the kind of file first could hang here.
    FifoGuard pipe(scratch / "Levels.xml");
    ASSERT_TRUE(pipe.Made());
    LogCapture capture;
    // The name differs from the pipe's in case, so the pipe is reached just when the file lookup
    // ignores case.
    XmlReader reader(String((scratch / "levels.XML").c_str()));
    bool read = true;
    testing::internal::CaptureStderr();
    read = reader.Read();
    EXPECT_FALSE(pipe.Rescued());
    // Ends the capture begun above and drops the text, so the output does not clutter the test
    // run.
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(read);
    const std::vector<std::string> lines = LogCapture::Taken();
    ASSERT_EQ(lines.size(), 1u);
    // Searches for the reason alone, leaving the path in the line unchecked.
    EXPECT_NE(lines[0].find("Failed opening an XML file."), std::string::npos) << lines[0];
}

}  // namespace
