// Fuzzed bytes as a run of overlay records of the level dump: each record is led by a byte whose
// low bit picks a hint arrow (0) or a highlight ring (1). A record loads or throws the dump's
// read error, and what loads saves back to the bytes it was read from, the arrow's entity id
// aside (no entity resolves without a level).

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Game/effects/HighlightRing.h"
#include "Game/level/HintArrowLayer.h"
#include "tests/Engine/foundation/FuzzSeeds.h"

#include <cstring>
#include <string>

namespace {

// The records the tests write: an arrow at 512, 300 turned 90 degrees and a shown ring.
std::string ArrowSeed()
{
    LevelHintArrow arrow;
    arrow.spec = "512,300,90";
    arrow.targetPoint = Vector2(512, 300);
    arrow.angle = 90;
    arrow.shown = true;
    arrow.alpha = 0.75f;
    arrow.time = 3.5f;
    GameStateDump dump;
    LevelHintArrow::Save(dump, arrow);
    const Array<uint8_t>& b = dump.GetBytes();
    return std::string(1, '\0') + std::string(reinterpret_cast<const char*>(b.GetData()), b.GetCount());
}

std::string RingSeed()
{
    HighlightRing ring(120, 80);
    ring.shown = true;
    ring.alpha = 1;
    GameStateDump dump;
    ring.SaveToDump(dump);
    const Array<uint8_t>& b = dump.GetBytes();
    return std::string(1, '\1') + std::string(reinterpret_cast<const char*>(b.GetData()), b.GetCount());
}

// The bytes from..to of the stream, as saved again by save(out).
template <class Save>
void ExpectSavedAs(const uint8_t* data, int from, int to, int ignoredTail, Save save)
{
    GameStateDump out;
    save(out);
    const Array<uint8_t>& b = out.GetBytes();
    if (b.GetCount() != to - from || std::memcmp(b.GetData(), data + from, static_cast<size_t>(to - from - ignoredTail)) != 0)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    PlantSeeds(*argc, *argv, {ArrowSeed(), RingSeed(), ArrowSeed() + RingSeed() + ArrowSeed(), RingSeed() + "\x01\x02"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    GameStateDump dump;
    dump.Write(data, static_cast<int>(size));
    dump.Rewind();
    try {
        while (dump.GetRemaining() > 0) {
            const bool ring = dump.ReadUInt8() & 1;
            const int start = dump.GetPosition();
            if (ring) {
                HighlightRing loaded(0, 0);
                loaded.LoadFromDump(dump);
                ExpectSavedAs(data, start, dump.GetPosition(), 0, [&](GameStateDump& out) { loaded.SaveToDump(out); });
            } else {
                LevelHintArrow arrow;
                LevelHintArrow::Load(dump, arrow);
                ExpectSavedAs(data, start, dump.GetPosition(), 4,
                              [&](GameStateDump& out) { LevelHintArrow::Save(out, arrow); });
            }
        }
    } catch (const Exception& error) {
        if (std::strcmp(error.GetMessage().CStr(), "Error reading game state dump.") != 0)
            __builtin_trap();
    }
    return 0;
}
