// The engine's XML reader against expat and pugixml on generated level-like files of 1 MB and
// 10 MB, read from memory. The engine's reader and expat visit every element and text and look
// at attributes the way a loader does (a few by name, or all of them); pugixml builds its
// document tree.

#include "Engine/foundation/XmlReader.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace {

// Generates level text once per size and gives the same bytes to three parsers, reporting bytes
// per second. The engine's reader is pulled node by node in a loop, while expat pushes elements
// and text into callbacks that reach their state through the user data pointer. Both add up what
// they see in a Visited, which makes them touch the data and gives DoNotOptimize a result to keep.
// Pugixml has no such walk, so its figure covers parsing alone.
const char* const BuildingTypes[] = {"Hut", "House", "Windmill", "Well", "Totem", "Statue", "PigFarm", "Cauldron"};
const char* const DecorNames[] = {"Palm.Big", "Stone.Small", "Flowers.Red", "Bush.Round", ".Waterfall"};

// One map in the shape of the game's level files: a root with its look, then objects,
// scripted characters, cell lists and goals, repeated until the size is reached.
std::string MakeLevel(size_t size)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<Map backgroundImage=\"Images/Levels/Forest1\" decorSetting=\"Forest\" roadsSetting=\"Fall\" "
        "soundSea=\"Yes\" ambientColor=\"255 240 220 255\" waterAlpha=\"80\" expertTime=\"420\" "
        "initialResources=\"food:50,gold:20,wood:30\">\r\n";
    // Each formatted piece must fit in here. snprintf would cut a longer one short, and the broken
    // markup would no longer parse.
    char line[512];
    // The size is checked between blocks only, so the text overshoots by up to one block and the
    // closing tag, but no element is left half written.
    for (int block = 0; text.size() < size; ++block) {
        std::snprintf(line, sizeof line, "  <!-- district %d -->\r\n", block);
        text += line;
        for (int i = 0; i < 12; ++i) {
            // The moduli 8 here and 5 below are the lengths of the two name tables and must change
            // with them. Block 2, i 3 gives type 5, "Statue", at square "17 21" with id "b2_3".
            // The title holds an entity, so parsers have to resolve one in each building.
            std::snprintf(line, sizeof line,
                          "  <Building type=\"%s\" square=\"%d %d\" id=\"b%d_%d\" title=\"Hut &amp; yard\" "
                          "isUndemolishable=\"false\" upgrade=\"%d\" />\r\n",
                          BuildingTypes[(block + i) % 8], (block * 7 + i) % 60, (block * 3 + i * 5) % 45, block, i,
                          i % 3);
            text += line;
            std::snprintf(line, sizeof line,
                          "  <Decor name=\"%s\" position=\"%d.5 %d.25\" rotation=\"%d.0\" scale=\"0.8\" />\r\n",
                          DecorNames[(block + i) % 5], block * 13 % 1024, i * 37 % 768, i * 15);
            text += line;
        }
        // The script gives the parsers a text that runs over several lines, nested one level
        // deeper than the objects around it.
        std::snprintf(line, sizeof line,
                      "  <CollectableResources resourceType=\"wood\" count=\"%d\" position=\"%d %d\" id=\"pile%d\" "
                      "/>\r\n  <Npc id=\"npc%d\" class=\"Shaman\" position=\"%d %d\">\r\n"
                      "    <script>say Intro.%d\r\nwait 2\r\nshowArrow Entity.Hut\r\nWaitTrigger Construction.3</script>\r\n"
                      "  </Npc>\r\n  <Human id=\"start%d\" position=\"%d %d\" />\r\n",
                      block % 90, block * 11 % 1024, block * 5 % 768, block, block, block % 1024, block % 768, block,
                      block, block * 3 % 1024, block * 9 % 768);
        text += line;
        // One long run of text, 24 number pairs, to weigh against the many short attributes.
        text += "  <Roads count=\"24\">";
        for (int i = 0; i < 24; ++i) {
            std::snprintf(line, sizeof line, "%d %d ", (block + i) % 60, (block * 2 + i) % 45);
            text += line;
        }
        text += "</Roads>\r\n";
        std::snprintf(line, sizeof line,
                      "  <Goals>\r\n    <OwnBuilding id=\"g%d\" type=\"Hut\" count=\"%d\" />\r\n"
                      "    <CollectResources id=\"c%d\" resources=\"gold:%d\" startsAfterGoalId=\"g%d\" />\r\n"
                      "  </Goals>\r\n",
                      block, block % 9 + 1, block, block * 10, block);
        text += line;
    }
    text += "</Map>\r\n";
    return text;
}

const std::string& Level(int64_t megabytes)
{
    // Both texts are built on the first call, whichever size is asked for. The benchmarks call
    // this before their loops, so generation is not timed.
    static std::string small = MakeLevel(1 << 20);
    static std::string large = MakeLevel(10 << 20);
    return megabytes == 1 ? small : large;
}

// Tally of one pass. Values counts the attributes taken; characters sums their value lengths and
// the text, plus the attribute names when all attributes are wanted.
struct Visited {
    int64_t elements = 0;
    int64_t values = 0;
    int64_t characters = 0;
};

// What a loader looks at: the attributes it knows by name, or (every = 1) all of them.
const char16_t* const WantedAttributes[] = {u"id", u"type", u"position"};
// The same names as above in narrow characters, as expat delivers them. Keep the lists equal, or
// the two parsers get different work.
const char* const WantedAttributeNames[] = {"id", "type", "position"};

void EngineXmlReader(benchmark::State& state)
{
    const std::string& level = Level(state.range(0));
    bool every = state.range(1) != 0;
    // The reader takes an Array, so the level is copied once here, outside the timing. The count
    // is set first to give memcpy its room.
    Array<uint8_t> bytes;
    bytes.SetCount(static_cast<int>(level.size()));
    std::memcpy(bytes.GetData(), level.data(), level.size());
    for (auto _ : state) {
        Visited visited;
        // A new reader per pass starts again at the first byte.
        XmlReader reader(bytes);
        while (reader.Read()) {
            if (reader.GetNodeType() == XmlNodeType::Element) {
                ++visited.elements;
                const XmlAttributeList& attributes = reader.GetAttributes();
                if (every) {
                    for (const XmlAttribute& attribute : attributes) {
                        ++visited.values;
                        visited.characters += attribute.name.GetLength() + attribute.value.GetLength();
                    }
                    continue;
                }
                // One search per wanted name, with a negative index when the element lacks it. A
                // Building has id and type but no position, so it adds 2 values.
                for (const char16_t* name : WantedAttributes) {
                    int index = reader.FindAttributeNoCase(name);
                    if (index >= 0) {
                        ++visited.values;
                        visited.characters += attributes[index].value.GetLength();
                    }
                }
            } else if (reader.GetNodeType() == XmlNodeType::Text) {
                visited.characters += reader.GetValue().GetLength();
            }
        }
        benchmark::DoNotOptimize(visited);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(level.size()));
}

// Expat hands its callbacks a single pointer, so the tally and the mode travel together.
struct ExpatVisit {
    Visited visited;
    bool every;
};

void XMLCALL ExpatStart(void* data, const XML_Char*, const XML_Char** attributes)
{
    auto* visit = static_cast<ExpatVisit*>(data);
    ++visit->visited.elements;
    // Expat passes names and values in turn, ended by a null pointer: the name at i, its value at
    // i + 1.
    for (int i = 0; attributes[i]; i += 2) {
        if (visit->every) {
            ++visit->visited.values;
            visit->visited.characters +=
                static_cast<int64_t>(std::strlen(attributes[i]) + std::strlen(attributes[i + 1]));
            continue;
        }
        for (const char* name : WantedAttributeNames) {
            // Ignores case like FindAttributeNoCase in the engine's benchmark. The search runs the
            // other way round, each attribute against all three names, so a Building's six
            // attributes cost 18 comparisons.
            if (strcasecmp(attributes[i], name) == 0) {
                ++visit->visited.values;
                visit->visited.characters += static_cast<int64_t>(std::strlen(attributes[i + 1]));
            }
        }
    }
}

// Nothing is left to count when an element closes, but the call itself remains part of expat's
// cost.
void XMLCALL ExpatEnd(void*, const XML_Char*) {}

// The text has no terminator, so only length tells its size. Expat may deliver one run in several
// calls, and adding the lengths gives the same total.
void XMLCALL ExpatText(void* data, const XML_Char*, int length)
{
    static_cast<ExpatVisit*>(data)->visited.characters += length;
}

void Expat(benchmark::State& state)
{
    const std::string& level = Level(state.range(0));
    for (auto _ : state) {
        ExpatVisit visit{{}, state.range(1) != 0};
        // A parser that has finished a document cannot take another as it is, so each pass makes
        // its own. The null encoding leaves the choice to the document.
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &visit);
        XML_SetElementHandler(parser, &ExpatStart, &ExpatEnd);
        XML_SetCharacterDataHandler(parser, &ExpatText);
        // The last argument marks this as the final piece, so the whole document is parsed in one
        // call. The parser is freed below whether or not this succeeds.
        if (XML_Parse(parser, level.data(), static_cast<int>(level.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("expat rejected the level");
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(visit);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(level.size()));
}

// The document tree only: pugixml's parse.
void Pugixml(benchmark::State& state)
{
    const std::string& level = Level(state.range(0));
    for (auto _ : state) {
        pugi::xml_document document;
        // load_buffer works on its own copy and leaves the level unchanged for the next pass; that
        // copying is part of the time.
        if (!document.load_buffer(level.data(), level.size()))
            state.SkipWithError("pugixml rejected the level");
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(level.size()));
}

}  // namespace

// Arguments: megabytes, then 0 for a loader's lookups or 1 for every attribute.
BENCHMARK(EngineXmlReader)->ArgsProduct({{1, 10}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(Expat)->ArgsProduct({{1, 10}, {0, 1}})->Unit(benchmark::kMillisecond);
// Pugixml does not read the second argument; the 0 just keeps its names in line with the other
// two.
BENCHMARK(Pugixml)->Args({1, 0})->Args({10, 0})->Unit(benchmark::kMillisecond);
