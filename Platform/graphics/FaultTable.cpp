/*
 * Keeps the process-wide tables through which tests make graphics calls fail, signal device loss
 * and observe presented frames. The functions in plat set this state, and the device code asks for
 * it through those in plat::gfx. Nothing here locks, so callers on several threads must do their
 * own ordering.
 */
#include "Platform/graphics/FaultTable.h"

#include <array>

namespace plat::gfx {
namespace {

// One slot per fault kind. A zero `times` means nothing is armed, while `hits` outlives the last
// failure so that it can still be read.
struct FaultEntry {
    int skip = 0;
    int times = 0; // negative: every call
    HRESULT code = E_FAIL;
    int hits = 0;
};

std::array<FaultEntry, static_cast<size_t>(GraphicsFault::Count)> g_faults;
bool g_lossCause = false;
uint32_t g_lossGeneration = 0;
SDL_Window* g_testWindow = nullptr;
bool g_capturePresents = false;
PresentedFrame g_presented;
int g_programsBuilt = 0;

FaultEntry& Entry(GraphicsFault fault) { return g_faults[static_cast<size_t>(fault)]; }

} // namespace

bool FaultFires(GraphicsFault fault, HRESULT* code)
{
    FaultEntry& e = Entry(fault);
    if (e.times == 0)
        return false;
    // Skipped calls do not use up `times`. With skip 2 and times 1, the third call fails and the
    // fourth passes again.
    if (e.skip > 0) {
        --e.skip;
        return false;
    }
    if (e.times > 0)
        --e.times;
    ++e.hits;
    *code = e.code;
    return true;
}

void ResetFaults() { g_faults = {}; }

bool LossCauseActive() { return g_lossCause; }
uint32_t LossGeneration() { return g_lossGeneration; }

// The loss generation is left alone, because winding it back would make devices that remember the
// current value look lost.
void ResetTestHooks()
{
    g_lossCause = false;
    g_testWindow = nullptr;
    g_capturePresents = false;
    g_presented = {};
    g_programsBuilt = 0;
}

void CountProgramBuilt() { ++g_programsBuilt; }

SDL_Window* TestSdlWindow() { return g_testWindow; }

PresentedFrame* PresentCapture() { return g_capturePresents ? &g_presented : nullptr; }

} // namespace plat::gfx

namespace plat {

void InjectGraphicsFault(GraphicsFault fault, int times, HRESULT code, int skip)
{
    if (fault == GraphicsFault::Count)
        return;
    gfx::FaultEntry& e = gfx::Entry(fault);
    // Arming a fault again also clears its hit count.
    e = {};
    e.skip = skip > 0 ? skip : 0;
    e.times = times;
    e.code = code;
}

void ClearGraphicsFaults() { gfx::ResetFaults(); }

int GraphicsFaultHits(GraphicsFault fault) { return fault == GraphicsFault::Count ? 0 : gfx::Entry(fault).hits; }

void SetDeviceLossCause(bool active)
{
    // Only the change from inactive to active counts as a new loss; repeating the call does not.
    if (active && !gfx::g_lossCause)
        ++gfx::g_lossGeneration;
    gfx::g_lossCause = active;
}

void LoseDevicesNow() { ++gfx::g_lossGeneration; }

void SetTestSdlWindow(SDL_Window* window) { gfx::g_testWindow = window; }

void CapturePresentedFrames(bool on)
{
    // Either switch drops the frame captured before.
    gfx::g_capturePresents = on;
    gfx::g_presented = {};
}

const PresentedFrame& LastPresentedFrame() { return gfx::g_presented; }

int GraphicsProgramsBuilt() { return gfx::g_programsBuilt; }

} // namespace plat
