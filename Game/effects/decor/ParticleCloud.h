#pragma once
// A set of soft sprites that rise, turn, grow and fade: the record that the waterfall mist and a
// building's smoke and dust embed, with one plain particle per sprite.

#include "Engine/foundation/Array.h"

struct PlainParticle {
    float x = 0;
    float y = 0;
    int spin = 1;  // +1 or -1
    float rotation = 0;  // radians
    float life = 0;  // seconds of the current life
    float age = 0;
    float alpha = 0;
    float timer = 0;
    float speed = 0;  // rising, pixels per second
    float baseX = 0;  // where every life starts
    float baseY = 0;
    float startScale = 0;
    float scale = 0;
    float xOffset = 0;
    int variant = 0;
};

struct ParticleCloud {
    float clock = 0;  // seconds run while active
    float turnRate = 0;  // radians per second
    float riseSpeed = 0;
    float baseScale = 0;
    float endScale = 0;
    float duration = 0;
    bool active = false;  // nothing moves or shows while clear
    bool respawn = false;  // a particle whose life is over starts again
    bool additive = false;
    float rangeX = 0;  // the area, pixels
    float rangeY = 0;
    Array<PlainParticle> particles;

    // Back to an empty, inactive cloud.
    void Clear();
};
