#pragma once
// The result screen of a won level. It spells the big localized caption out of letter images
// that pop up one by one, then fades in a dialog that counts up the level's score in up to six
// lines, stamps the expert medal when the level was won within its expert time, and offers Next.
// Next (or Enter, or Escape) fades the dialog out and starts the level's level-won fade. On the
// campaign's final level the dialog never shows: after the caption the level's credits open.
//
// The screen covers the whole virtual screen and takes every press while attached; a press
// shows all score lines at once, or cuts the caption's show short.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/effects/decor/GridDistortion.h"

#include <memory>

class Bitmap;
class DialogSparkles;
class ParticleEmitter;
class PushButton;
class XmlReader;

// One "Letter" of Letters.xml.
struct CaptionLetter {
    int character = 0;  // one 16-bit code unit
    String image;       // inside the letters folder, without extension
    float offsetX = 0;  // from the pen, and extra advance
    float offsetY = 0;  // within the line
};

// One placed letter of the caption.
struct CaptionLetterSprite {
    float x = 0;  // top-left on the virtual screen
    float y = 0;
    float delay = 0;  // until the letter pops
    float scale = 0.2f;
    bool started = false;
    Bitmap* image = nullptr;
    int line = 0;
    bool soundPlayed = false;
    // The image's size, or a 50 x 50 box without one.
    float width = 50;
    float height = 50;
    float sparkleTimer = 10;
    float sparkleX = 0;  // inside the letter
    float sparkleY = 0;
};

class LevelEndScreen : public Widget, public ButtonListener {
    ZV_DECLARE_CLASS(LevelEndScreen)

public:
    LevelEndScreen();
    ~LevelEndScreen() override;

    // Attaches the screen to the GUI root when it has none; the caption's show begins.
    void Show(bool creditsFollow);
    // The dialog fades out; then the level's level-won fade starts.
    void Hide();

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnAttached() override;
    void OnDetached() override;
    void OnKeyDown(int virtualKey) override;
    void OnMouseDown(float x, float y, int button) override;
    using ButtonListener::OnClick;
    void OnClick(int id) override;

    // "Data/Local/<language>/Images/Interface/LevelEnd/Letters/Letters.xml".
    static String GetLettersPath(const String& language);
    // Appends every "Letter" element of the file, at any depth; a file that does not read is
    // the reader's logged error and adds what came before it.
    static void ReadLetters(const String& path, Array<CaptionLetter>& letters);
    static void ReadLetters(XmlReader& reader, Array<CaptionLetter>& letters);
    // The sprites of the text from `letters`, each line centred on the 1024-wide screen; the
    // images are fetched for the language.
    void LayOutCaption(const WString& text, const String& language);

    PushButton* nextButton;
    ParticleEmitter* expertEmitter = nullptr;
    bool expertEffectStarted = false;
    bool creditsFollow = false;
    bool expert = false;
    // Drives the score lines and the expert stamp.
    float phase = 0;
    // 0 idle; 0.01 up to 1: the pause between the caption and the dialog.
    float letterCycle = 0;
    bool showing = false;
    // The dialog's opacity.
    float alpha = 0;
    GridDistortion tapes;
    Array<CaptionLetter> letters;
    Array<CaptionLetterSprite> sprites;
    float time = 0;
    float glintTimer = 10;
    float glintX = 0;
    float glintY = 0;
    float flashTimer = 10;
    std::unique_ptr<DialogSparkles> sparkles;
    int scoreResources = 0;
    int scoreHappiness = 0;
    int scoreTimeBonus = 0;
    int scoreHiddenObjects = 0;
    int scoreTotal = 0;
    int scoreConstruction = 0;

protected:
    // The dialog's rectangle.
    static constexpr float DialogX = 339;
    static constexpr float DialogY = 156;
    static constexpr float DialogW = 345;
    static constexpr float DialogH = 305;

    void ReadScoreParts();
    void UpdateSprites(float dt);
    // Every letter goes back to its small size; the dialog follows a second later.
    void SendLettersBack(float delay);
    void DrawExpert(Canvas& canvas, Color32 tint) const;
    void DrawScoreLines(Canvas& canvas, Color32 tint) const;
    void DrawScoreLine(Canvas& canvas, int value, float index, Bitmap* icon, int lx, int ly, Color32 colour,
                       const WString& label) const;
    void DrawSprites(Canvas& canvas) const;
    // The first quarter of the item stars, turned and centred on the point, added.
    static void DrawStar(Canvas& canvas, float x, float y, float degrees, float scale);
};
