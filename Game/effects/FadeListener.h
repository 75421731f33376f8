#pragma once
// What a screen fade tells its owner: every step while it runs and its end, each with the
// number the owner chose when it started the fade (which tells the owner what to do next).

// The fade's direction, as the reports carry it.
constexpr int FadeModeNone = 0;  // never started
constexpr int FadeModeIn = 1;
constexpr int FadeModeOut = 2;

class FadeListener {
public:
    // The fade has ended; a fade that stays attached reports it again every frame.
    virtual void OnFadeFinished(int /*mode*/, int /*userValue*/) {}
    // Every frame while the fade runs; fraction is elapsed / duration, 0..1.
    virtual void OnFadeProgress(int /*mode*/, int /*userValue*/, float /*dt*/, float /*fraction*/) {}

protected:
    ~FadeListener() = default;
};
