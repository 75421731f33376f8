// Reads fuzzed documents node by node and the way loaders do, and writes the fuzzed bytes as an
// attribute value that must read back unchanged, but for the characters XML forbids, which the
// writer gives as U+FFFD.

#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlName.h"
#include "Engine/foundation/XmlReader.h"
#include "Engine/foundation/XmlWriter.h"
#include "tests/Engine/foundation/FuzzSeeds.h"

namespace {

std::string outputPath;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void ReadNodes(const Array<uint8_t>& bytes)
{
    XmlReader reader(bytes);
    int count = bytes.GetCount();
    while (reader.Read()) {
        // Every unit of a name or value comes from at least one byte of the input.
        Check(reader.GetName().GetLength() <= count && reader.GetValue().GetLength() <= count);
        Check(reader.GetAttributes().GetCount() <= count);
    }
    Check(!reader.Read());
}

// A loader's walk: the root, then typed reads, lookups and skips chosen by the input.
void ReadLikeALoader(const Array<uint8_t>& bytes, uint8_t choice)
{
    XmlReader reader(bytes);
    reader.ReadStartElement();
    for (int step = 0; reader.Read() && step < 100000; ++step) {
        if (reader.GetNodeType() != XmlNodeType::Element)
            continue;
        reader.FindAttributeNoCase(u"name");
        switch ((choice + step) % 5) {
        case 0:
            reader.ReadElementInt();
            break;
        case 1:
            reader.ReadElementString();
            break;
        case 2:
            reader.ReadElementBool();
            break;
        case 3:
            reader.Skip();
            break;
        default:
            reader.ReadElementFloat();
            break;
        }
    }
}

// The text as the writer leaves it: a surrogate pair kept, every character XML forbids (a lone
// surrogate among them) U+FFFD.
std::u16string AsWritten(const std::u16string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            out += c;
            out += text[++i];
        } else {
            out += IsXmlChar(c) ? c : u'\uFFFD';
        }
    }
    return out;
}

void RoundTrip(const uint8_t* data, size_t size)
{
    std::u16string value;
    for (size_t i = 0; i + 1 < size && value.size() < 4096; i += 2)
        value += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    {
        XmlWriter writer(std::fopen(outputPath.c_str(), "wb"), XmlWriterSettings());
        writer.WriteStartElement(u"Fuzz");
        writer.WriteAttribute(u"value", value);
        writer.WriteEndElement();
        if (!writer.Close())
            return;
    }
    XmlReader reader(String(outputPath.c_str()));
    while (reader.Read() && reader.GetNodeType() != XmlNodeType::Element) {
    }
    Check(!reader.HasError() && reader.GetAttributes().GetCount() == 1);
    Check(reader.GetAttributes()[0].value.Std() == AsWritten(value));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    using namespace std::string_literals;
    PlantSeeds(*argc, *argv,
               {
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Level name='One'>\r\n  <!-- map -->\r\n"
                   "  <Building type=\"Hut\" square=\"3 4\" title=\"&lt;&#65;&#x42;&amp;&nbsp;\"/>\r\n"
                   "  <Count>5</Count><Flag>true</Flag><Speed>1.5</Speed><?pi x?>\r\n</Level>\r\n",
                   "<?xml version='1.0' encoding='windows-1251'?><a v='\xC0\x98'>\xE0</a>",
                   "\xEF\xBB\xBF<r><a><b/></a><c>text</c></r>",
                   "\xFF\xFE<\0r\0 \0x\0=\0'\0\x3D\xD8\0\xDE'\0/\0>\0"s,
                   "\xFE\xFF\0<\0r\0>\0<\0/\0r\0>"s,
                   "<!DOCTYPE x><![CDATA[y]]><!-- -- -->",
               });
    outputPath = FuzzInputPath("fuzz_xml");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Array<uint8_t> bytes;
    bytes.SetCount(static_cast<int>(size));
    if (size > 0)
        std::memcpy(bytes.GetData(), data, size);
    ReadNodes(bytes);
    ReadLikeALoader(bytes, size > 0 ? data[0] : 0);
    RoundTrip(data, size);
    return 0;
}
