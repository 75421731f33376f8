#pragma once
// A frame animation: frame images and named sequences of frames, loaded from one zip archive
// (".apk") that holds the numbered PNG frames "00.png", "01.png", ... and "Descriptor.xml".
// Users look a sequence up by name, ask it for the frame to show at a time on their own clock,
// and draw that frame's rectangle of its image themselves.
//
// Entry names are matched ignoring case (the data was made on a case-insensitive system). A
// missing, damaged or unreadable archive, a missing descriptor or a frame that does not decode
// leaves the animation empty after one logged line; nothing is thrown.
//
// The manager builds an animation completely before it enters the table, so another thread never
// sees one half loaded. Once built an animation only changes when it is unloaded.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/runtime/resources/ResourceBase.h"

#include <cstddef>
#include <cstdint>

class Bitmap;

struct AnimationFrame {
    // The image of textureIndex, set when the animation is built.
    Bitmap* texture = nullptr;
    int32_t textureIndex = 0;
    // The part of the image that shows this frame, in pixels.
    IntRect rectangle{0, 0, 1, 1};
    // Where the rectangle's top-left corner is drawn relative to the animation's point.
    Vector2 offset;
    // The frame's box relative to the same point, for sizes and placement.
    Rect bounds;
};

// A named point list: one point per frame of its sequence.
struct AnimationTag {
    String name;
    Array<Vector2> values;
};

template <>
struct IsByteMovable<AnimationTag> : std::true_type {};

class AnimationSequence {
public:
    // Frame count over fps, as an absolute value; 0 when fps is 0.
    float GetDuration() const;
    // The frame at a time in seconds: past the end it wraps with loop and holds the last frame
    // without; before the start it wraps back with loop and holds the first without. Null for a
    // sequence without frames. Users wrap their clocks by subtracting GetDuration.
    const AnimationFrame* GetFrameAt(float time, bool loop) const;

    String name;     // never empty
    int32_t fps = 15;  // at least 1
    Array<AnimationFrame> frames;
    Array<AnimationTag> tags;
};

class Animation : public ResourceBase {
    ZV_DECLARE_CREATABLE_CLASS(Animation)

public:
    Animation() = default;
    // Unloads first (the listener hears of it), then the resource part goes.
    ~Animation() override;

    // Loads the archive basePath + name, with ".apk" appended unless the name ends in it.
    void Load(const String& basePath);
    // Builds the animation from an archive held in memory; path names it in the log.
    void LoadArchive(const uint8_t* data, size_t size, const String& path);

    // The first sequence of that name, compared exactly or ignoring case; null when none.
    AnimationSequence* FindSequence(const String& name, bool ignoreCase) const;
    // Tells the listener, then deletes the frames (each telling its own listener) and the
    // sequences. Nothing loads the animation again.
    void Unload() override;

    // The frame images in entry order; they belong to the animation, not to the manager.
    const Array<Bitmap*>& GetTextures() const { return textures; }
    // In the descriptor's order.
    const Array<AnimationSequence*>& GetSequences() const { return sequences; }
    bool IsEmpty() const { return sequences.IsEmpty(); }

private:
    Array<Bitmap*> textures;
    Array<AnimationSequence*> sequences;
};
