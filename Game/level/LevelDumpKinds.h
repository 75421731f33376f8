#pragma once
// The level dump's section tags and its seventeen entity kinds, in stream order.

class ButterflySwarm;

enum LevelDumpTag {
    DumpTagState = 72365,
    DumpTagFirstPass = 87983,
    DumpTagSecondPass = 14820,
    DumpTagOverlays = 62935,
};

enum LevelDumpKind {
    DumpBuildings = 0,
    DumpWaitingBuildings,
    DumpHumans,
    DumpNpcs,
    DumpDragons,
    DumpTheatreActors,
    DumpLivestock,
    DumpEnemies,
    DumpEnemyEmitters,
    DumpPiles,
    DumpPileEmitters,
    DumpDecor,
    DumpFlyingDecor,
    DumpCritters,
    DumpParticleSwarms,
    DumpButterflySwarms,
    DumpWaves,
    DumpKindCount,
};

// A swarm that its building makes again is stored as one byte and no record.
bool IsStoredButterflySwarm(const ButterflySwarm& swarm);
