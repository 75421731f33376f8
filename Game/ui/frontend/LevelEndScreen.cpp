/*
 * Plays the end of a level in stages, each gated by a counter. OnAttached resets the state and
 * lays out the big caption, whose letters pop in one by one, stay for a while and shrink together.
 * That starts letterCycle, and when it reaches 1 either the credits dialog opens or the score
 * dialog fades in through alpha. Once alpha is full, phase counts the score lines up and drops in
 * the expert star. Next, Enter or Escape clears showing, and OnUpdate fades the screen out,
 * detaches it and starts the level's own fade.
 */
#include "Game/ui/frontend/LevelEndScreen.h"

#include "Engine/foundation/Log.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlReader.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/Formatting.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/effects/DialogSparkles.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/frontend/CreditsDialog.h"
#include "Platform/window/VirtualKeys.h"

#include <cmath>
#include <cstdint>
#include <limits>

ZV_IMPLEMENT_CLASS(LevelEndScreen, Widget)

namespace {

constexpr float ScreenWidth = 1024;
// Alpha per second: the dialog fades in or out in a third of a second.
constexpr float FadeSpeed = 3;
// Caption lines are this far apart: the first starts at 200, the second at 280.
constexpr float LineAdvance = 80;
constexpr float CaptionTop = 200;
// Width and height assumed for a caption letter whose bitmap is not there, so that the layout
// still gives it room.
constexpr float NoImageSize = 50;
// The common UI texts of the score lines.
constexpr int UiTextResources = 34;
constexpr int UiTextHappiness = 35;
constexpr int UiTextTimeBonus = 36;
constexpr int UiTextHiddenObjects = 37;
constexpr int UiTextConstruction = 38;
constexpr int UiTextTotal = 39;
const Color32 TotalColor(255, 255, 0, 255);

// Null when there is no application or no current level; callers test for it.
LevelScreen* RunningLevel()
{
    return MyGameApp::Instance ? MyGameApp::Instance->currentLevel : nullptr;
}

void PlaySound(Sound* sound)
{
    if (MyGameApp::Instance)
        MyGameApp::Instance->PlaySound(sound);
}

// Rises from 0 to 1 at 90 degrees and falls back to 0 at 180, which gives the glints and flashes a
// soft start and end. Fractions of a degree are dropped by the callers' casts.
float SineSquared(int degrees)
{
    float s = 0, c = 0;
    SinCosDeg(degrees, s, c);
    return s * s;
}

int Half(const Bitmap* image, bool width)
{
    if (!image)
        return 0;
    return (width ? image->GetWidth() : image->GetHeight()) / 2;
}

// The five parts are ints each; their sum is kept within an int.
int SumOfParts(std::initializer_list<int> parts)
{
    // Five ints cannot overflow 64 bits, so the sum is exact before it is limited: two parts of
    // 2,000,000,000 and three zeros give 2,147,483,647.
    int64_t sum = 0;
    for (int part : parts)
        sum += part;
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

} // namespace

LevelEndScreen::LevelEndScreen()
{
    SetSize(1024, 768);
    nextButton = new PushButton(0, this);
    nextButton->receivesMouse = false;
}

LevelEndScreen::~LevelEndScreen()
{
    if (parent)
        parent->RemoveChild(this);
    // Both were created here and stay owned by the screen while they are its children; the emitter
    // exists only if an expert result was ever shown.
    delete nextButton;
    delete expertEmitter;
}

void LevelEndScreen::Show(bool credits)
{
    creditsFollow = credits;
    // A screen that is already up takes over the credits choice but does not restart.
    if (parent)
        return;
    // Cleared before attaching: laying the caption out may already have started the pause.
    letterCycle = 0;
    if (MyGameApp::Instance && MyGameApp::Instance->GetWidgetManager())
        MyGameApp::Instance->GetWidgetManager()->AddChild(this);
    nextButton->receivesMouse = false;
}

void LevelEndScreen::Hide()
{
    // The screen stays attached; OnUpdate sees the cleared flag, fades it out and removes it.
    showing = false;
    nextButton->receivesMouse = false;
}

void LevelEndScreen::OnClick(int id)
{
    if (id != 0)
        return;
    Hide();
    // Switches the completion loop off as the fade-out begins, not when it ends.
    if (LevelScreen* level = RunningLevel())
        level->RequestLoopSound(LevelScreen::CompletionLoopSlot, false);
}

void LevelEndScreen::OnKeyDown(int virtualKey)
{
    if (!showing || (virtualKey != VK_RETURN && virtualKey != VK_ESCAPE))
        return;
    // The button's receivesMouse doubles as the sign that the dialog has fully faded in, so the
    // keys do nothing while the caption is still playing.
    if (nextButton->receivesMouse)
        nextButton->Click();
}

// Turns all letters back at once and starts the pause before the dialog. The delay must be no
// greater than minus the show time minus 1: UpdateSprites starts a letter whose delay lies above
// that limit and not above 0, so a larger value would make the letters pop in again. Letters that
// had not yet appeared are dropped too.
void LevelEndScreen::SendLettersBack(float delay)
{
    for (CaptionLetterSprite& sprite : sprites) {
        sprite.delay = delay;
        sprite.started = false;
    }
    letterCycle = 0.01f;
}

void LevelEndScreen::OnMouseDown(float, float, int)
{
    // A click skips ahead in the score count. At phase 5 the first four lines are complete, so
    // with three parts or fewer the total is finished as well; with more, the rest still counts
    // up.
    if (phase < 5 && alpha > 0.4f)
        phase = 5;
    // One letter already on its way in is enough to end the caption early. Before the first one
    // starts, and after they have been sent back, a click leaves them alone.
    for (const CaptionLetterSprite& sprite : sprites)
        if (sprite.started) {
            SendLettersBack(-Balance::LevelCompleteLettersShowTime - 1);
            break;
        }
}

String LevelEndScreen::GetLettersPath(const String& language)
{
    return String("Data/Local/") + language + "/Images/Interface/LevelEnd/Letters/Letters.xml";
}

void LevelEndScreen::ReadLetters(const String& path, Array<CaptionLetter>& into)
{
    XmlReader reader(path);
    ReadLetters(reader, into);
}

void LevelEndScreen::ReadLetters(XmlReader& reader, Array<CaptionLetter>& into)
{
    // Each Letter element adds one entry, in file order. Attributes that are absent leave the
    // entry's defaults, only the first character of the name counts, and an empty name gives
    // character 0.
    while (reader.Read()) {
        if (reader.GetNodeType() != XmlNodeType::Element || reader.GetName() != u"Letter")
            continue;
        CaptionLetter letter;
        for (const XmlAttribute& attribute : reader.GetAttributes()) {
            if (attribute.name == u"name")
                letter.character = attribute.value.IsEmpty() ? 0 : attribute.value[0];
            else if (attribute.name == u"image")
                letter.image = NarrowWString(attribute.value);
            else if (attribute.name == u"offsetX")
                letter.offsetX = static_cast<float>(attribute.value.ToInt());
            else if (attribute.name == u"offsetY")
                letter.offsetY = static_cast<float>(attribute.value.ToInt());
        }
        into.Add(letter);
    }
}

// Places letters from a pen at 0, then centres each line. A first letter 40 wide and a second 50
// wide with an offsetX of 4 land at 0 and 44 and leave the pen at 94; the line then moves by 512 -
// 47 = 465, to 465 and 509. The letters table must be read beforehand, and a character without an
// entry takes no room.
void LevelEndScreen::LayOutCaption(const WString& text, const String& language)
{
    sprites.Clear();
    ResourceManager* resources = MyGameApp::Instance ? MyGameApp::Instance->GetResourceManager() : nullptr;
    // Bitmaps are requested without the leading "Data/" that the path of the letters' XML file
    // has.
    const String folder = String("Local/") + language + "/Images/Interface/LevelEnd/Letters/";
    Array<float> lineWidths;
    float penX = 0, lineY = 0;
    int line = 0;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        const int c = text[i];
        for (const CaptionLetter& letter : letters) {
            if (c != letter.character)
                continue;
            CaptionLetterSprite sprite;
            // Random waits make the letters pop in out of order, between half a second and two
            // seconds after the layout.
            sprite.delay = RandomFloat(0.5f, 2.0f);
            sprite.x = penX + letter.offsetX;
            sprite.y = letter.offsetY + lineY + CaptionTop;
            sprite.line = line;
            sprite.image = resources && !letter.image.IsEmpty()
                               ? resources->GetBitmapInGroup(folder + letter.image, LevelEndScreenGroup, true)
                               : nullptr;
            sprite.width = sprite.image ? static_cast<float>(sprite.image->GetWidth()) : NoImageSize;
            sprite.height = sprite.image ? static_cast<float>(sprite.image->GetHeight()) : NoImageSize;
            // The offset is added again because it also moved the sprite: the pen ends at the
            // letter's right edge.
            penX += sprite.width + letter.offsetX;
            sprites.Add(sprite);
        }
        // A line is closed by a newline or by the last character, so every sprite's line index has
        // its entry in lineWidths. A newline that is also the last character closes just one line.
        if (c == '\n' || i == length - 1) {
            lineWidths.Add(penX);
            penX = 0;
            lineY += LineAdvance;
            ++line;
        }
    }
    for (CaptionLetterSprite& sprite : sprites)
        sprite.x += ScreenWidth / 2 - lineWidths[sprite.line] / 2;
}

void LevelEndScreen::ReadScoreParts()
{
    LevelScreen::ScoreParts parts;
    if (const LevelScreen* level = RunningLevel())
        parts = level->GetScoreParts();
    scoreResources = parts.resources;
    scoreHappiness = parts.happiness;
    scoreTimeBonus = parts.timeBonus;
    scoreHiddenObjects = parts.hiddenObjects;
    scoreConstruction = parts.construction;
    // Parts of zero or less get no line of their own in DrawScoreLines but still count in this
    // total.
    scoreTotal = SumOfParts({scoreResources, scoreHappiness, scoreTimeBonus, scoreHiddenObjects, scoreConstruction});
}

void LevelEndScreen::OnAttached()
{
    const Bitmap* caption = ResLevelEndScreen.wellDoneSmall;
    const int captionWidth = caption ? caption->GetWidth() : 0, captionHeight = caption ? caption->GetHeight() : 0;
    sparkles = std::make_unique<DialogSparkles>();
    sparkles->Init(std::trunc(DialogW / 2) + DialogX - static_cast<float>(captionWidth / 2) + 10, DialogY + 20,
                   static_cast<float>(captionWidth - 20), static_cast<float>(captionHeight - 20), 4, 1.0f, 5.0f);
    alpha = 0;
    showing = true;
    phase = 0;
    expertEffectStarted = false;
    LevelScreen* level = RunningLevel();
    // An expert time of 0 or less counts as met. Without a running level there is no expert
    // result.
    expert = level && (level->elapsedPlayTime <= level->expertTime || level->expertTime <= 0);
    ReadScoreParts();
    if (expert) {
        // The emitter is made once and reused on later attachments; it is started only when the
        // star has landed.
        if (!expertEmitter) {
            expertEmitter = new ParticleEmitter(12, nullptr);
            expertEmitter->SetPosition(DialogX + 303, DialogY + 272);
        }
        AddChild(expertEmitter);
    }
    nextButton->SetImage(ImgOptionIlluminateButton, true);
    nextButton->hitRect = Rect(8, 20, 126, 41);
    nextButton->hasHitRect = true;
    nextButton->SetPosition(Round(DialogW / 2 - 72) + DialogX + 3, DialogY + DialogH - 92);
    nextButton->SetCaption(LocalizedText::Get("LevelEnd.ButtonNext"), FontTrebuchetMSBold10);
    nextButton->receivesMouse = false;
    nextButton->alpha = alpha;
    AddChild(nextButton);
    tapes.SetPresetByName("TapesTails");
    const String language = MyGameApp::Instance ? MyGameApp::Instance->GetLanguage() : String("english");
    // Table and caption are rebuilt on each attachment with the language in use at that moment.
    letters.Clear();
    ReadLetters(GetLettersPath(language), letters);
    LayOutCaption(LocalizedText::Get("LevelEnd.BigCaption"), language);
    // Without a letter the caption's show would never end and the screen would hold every
    // input for ever: the pause to the dialog starts at once.
    if (sprites.IsEmpty())
        letterCycle = 0.01f;
    // Enter and Escape reach OnKeyDown through the focus.
    RequestFocus();
}

void LevelEndScreen::OnDetached()
{
    RemoveAllChildren(false, false);
    // OnAttached makes new sparkles each time, so OnUpdate and OnDraw must cope with none.
    sparkles.reset();
}

// Moves each letter's scale along one axis. With a peak of 1.3 it climbs from 0.2 to about 1.6,
// and DrawSprites mirrors the part above 1.3, so the letter swells to 1.3 and settles at 1. Sent
// back, it runs the same way in reverse, 1.6 times as fast, and rests at 0.2, where it is fully
// transparent.
void LevelEndScreen::UpdateSprites(float dt)
{
    const float peak = Balance::LevelCompleteLettersScale;
    const float showTime = Balance::LevelCompleteLettersShowTime;
    for (int i = 0; i < sprites.GetCount(); ++i) {
        CaptionLetterSprite& sprite = sprites[i];
        sprite.sparkleTimer += dt;
        if (sprite.sparkleTimer > 1) {
            // A negative start is a waiting time: the sparkle is drawn only while the timer is
            // between 0 and 1, so it comes back after half a second to six seconds, at a new spot
            // in the middle half of the letter.
            sprite.sparkleTimer = RandomFloat(-6, -0.5f);
            sprite.sparkleX = RandomFloat(-sprite.width / 4, sprite.width / 4) + sprite.width / 2;
            sprite.sparkleY = RandomFloat(-sprite.height / 4, sprite.height / 4) + sprite.height / 2;
        }
        if (sprite.started && sprite.scale < 2 * (peak - 1) + 1) {
            AdvancePopupPhase(sprite.scale, peak, true, dt);
            // The flag gives each letter one sound, at the top of its swell.
            if (!sprite.soundPlayed && sprite.scale >= peak) {
                sprite.soundPlayed = true;
                PlaySound(SndShowWant);
            }
        } else if (!sprite.started && sprite.scale > 0.2f) {
            AdvancePopupPhase(sprite.scale, peak, false, 1.6f * dt);
        } else if (sprite.scale <= 0.2f) {
            sprite.scale = 0.2f;
        }
        sprite.delay -= dt;
        // The first letter whose time is up takes all the others with it. The value passed lies
        // one below the limit, so none of them can start again.
        if (sprite.delay > -showTime - 1 && sprite.delay <= 0 && !sprite.started)
            sprite.started = true;
        else if (sprite.delay <= -showTime - 1 && sprite.started)
            SendLettersBack(-showTime - 2);
    }
}

void LevelEndScreen::OnUpdate(float dt)
{
    tapes.Update(dt);
    if (sparkles)
        sparkles->Update(dt);
    glintTimer += dt;
    if (glintTimer > 1.5f) {
        // As with the letters' sparkles, negative time is the wait: the star's glint pauses for 10
        // to 15 seconds and its flash, below, for 8 to 10.
        glintTimer = RandomFloat(-15, -10);
        glintX = RandomFloat(-14, 14);
        glintY = RandomFloat(-14, 14);
    }
    flashTimer += dt;
    if (flashTimer > 2)
        flashTimer = RandomFloat(-10, -8);
    time += dt;

    LevelScreen* level = RunningLevel();
    // With credits to follow alpha stays 0, so the score dialog never fades in and its button is
    // never enabled.
    if (showing && alpha < 1 && letterCycle >= 1 && !creditsFollow) {
        alpha += FadeSpeed * dt;
        if (alpha >= 1) {
            alpha = 1;
            nextButton->receivesMouse = true;
            PlaySound(SndDialogAppear);
        }
    } else if (!showing) {
        alpha -= FadeSpeed * dt;
        if (alpha <= 0) {
            alpha = 0;
            if (parent)
                parent->RemoveChild(this);
            // The level starts its fade only after this screen has gone, and the early return
            // keeps the rest of the update from running on a detached screen.
            if (level)
                level->StartFade(LevelScreen::FadeToGlobalMap, nullptr);
            return;
        }
    }
    // Runs from 0.01 to 1 in about a second while the letters shrink. Passing 1 happens once per
    // caption, so the credits are opened once.
    if (letterCycle > 0 && letterCycle < 1) {
        letterCycle += dt;
        if (letterCycle >= 1 && creditsFollow && level && level->creditsDialog)
            level->creditsDialog->Show(0);
    }
    // The count begins when the dialog is fully visible and also goes on during the fade-out. At
    // 1.5 per second phase 4 comes about 2.7 seconds in, just as the star in DrawExpert reaches
    // its final size.
    if (alpha >= 1 || !showing) {
        phase += 1.5f * dt;
        if (phase >= 4 && expert && !expertEffectStarted) {
            expertEffectStarted = true;
            if (expertEmitter)
                expertEmitter->Start();
        }
    }
    nextButton->alpha = alpha;
    UpdateSprites(dt);
}

void LevelEndScreen::DrawStar(Canvas& canvas, float x, float y, float degrees, float scale)
{
    Bitmap* stars = ImgItemStars;
    if (!stars)
        return;
    const float w = static_cast<float>(stars->GetWidth()), h = static_cast<float>(stars->GetHeight());
    canvas.PushState();
    canvas.ScaleAbout(scale, scale, x, y);
    canvas.SetBlendMode(BLEND_ADDITIVE);
    // Draws the leftmost quarter of the sheet centred on the point: for a sheet of 128 by 32 the
    // target runs from -16 to 16 both ways.
    canvas.DrawImageRectRotatedColored(stars, Rect(0, 0, static_cast<float>(stars->GetWidth() / 4), h),
                                       Rect(-w / 8, -h / 2, w / 4, h), x, y, degrees, Color32(255, 255, 255, 255));
    canvas.PopState();
}

void LevelEndScreen::DrawExpert(Canvas& canvas, Color32 tint) const
{
    canvas.DrawImageColored(ResLevelEndScreen.expert, DialogX + 156, DialogY + 201, tint);
    if (phase > 3) {
        const float sx = std::trunc(DialogX + 300), sy = std::trunc(DialogY + 267);
        // The star drops in between phase 3 and 4. Halfway, t is 0.5, the zoom 2.5 and the turn 90
        // degrees plus the sway; at the end the zoom is 1 and the star keeps swaying between 0 and
        // 30 degrees.
        const float t = MinFloat(phase - 3, 1);
        canvas.PushState();
        const float zoom = (1 - t) * 3 + 1;
        canvas.ScaleAbout(zoom, zoom, sx, sy);
        const bool flash = flashTimer > 0;
        if (flash) {
            // The flash has its own saved state so that the added colour ends before the glint is
            // drawn, while the zoom still applies to both. It is brightest, at 80, one second into
            // its two.
            canvas.PushState();
            const int v = static_cast<int>(80 * SineSquared(static_cast<int>(flashTimer * 90)));
            canvas.SetEffectColor(Color32(v, v, v, 255));
            canvas.SetColorEffect(COLOR_EFFECT_ADD);
        }
        const float degrees = (1 - t) * 180 - 15 * std::sin(0.7f * time) + 15;
        canvas.DrawImageRotatedCentered(ResHud.expertStar, sx, sy, degrees,
                                        Color32(tint, static_cast<int>(t * alpha * 255)));
        if (flash)
            canvas.PopState();
        if (glintTimer > 0) {
            // The glint lives 1.5 seconds, which is 180 degrees here, so it grows to a scale of
            // 0.75 at the middle and vanishes at the end.
            const float g = 255 * SineSquared(static_cast<int>(glintTimer * 120));
            DrawStar(canvas, sx + glintX, sy + glintY, glintTimer * 45, g / 255 * 0.75f);
        }
        canvas.PopState();
    }
    if (Bitmap* ribbons = ResLevelEndScreen.expertTapes) {
        const float w = static_cast<float>(ribbons->GetWidth()), h = static_cast<float>(ribbons->GetHeight());
        tapes.Draw(canvas, ribbons, tint, Rect(DialogX + 265, DialogY + 308, w, h), Rect(0, 0, w, h));
    }
}

void LevelEndScreen::DrawScoreLine(Canvas& canvas, int value, float index, Bitmap* icon, int lx, int ly,
                                   Color32 colour, const WString& label) const
{
    // The line fades in and counts up over one unit of phase from its index. A value of 1200 at
    // index 2 shows 600 at half opacity when phase is 2.5.
    const float f = phase <= index ? 0 : (phase < index + 1 ? phase - index : 1);
    const Color32 tint(colour, static_cast<int>(static_cast<float>(colour.a) * f));
    const float x = static_cast<float>(lx), y = static_cast<float>(ly);
    canvas.DrawImageColored(ResLevelEndScreen.stripe, x - 9, y - 13, tint);
    if (icon)
        canvas.DrawImageColored(icon, x - static_cast<float>(Half(icon, true)), y - static_cast<float>(Half(icon, false)),
                                tint);
    if (Font* font = FontTrebuchetMSBold10)
        font->DrawText(&canvas, x + 25, y - static_cast<float>(font->GetLineHeight() / 2), label, tint);
    if (Font* font = FontResource) {
        // The product is taken in double because a float cannot hold every large int; at f = 1 the
        // exact value is shown.
        const WString number(FormatGroupedInt(static_cast<int>(static_cast<double>(value) * f), true));
        // Subtracting the measured width keeps the right edge at x + 290 while the number gains
        // digits.
        font->DrawText(&canvas, x + 290 - static_cast<float>(font->MeasureText(number)),
                       y - static_cast<float>(font->GetLineHeight() / 2), number, tint);
    }
}

void LevelEndScreen::DrawScoreLines(Canvas& canvas, Color32 tint) const
{
    const int lx = static_cast<int>(DialogX + 27);
    int ly = static_cast<int>(DialogY + 74);
    int step = 32;
    int totalY = static_cast<int>(DialogY + 202);
    const struct {
        int value;
        int label;
        Bitmap* icon;
    } parts[] = {
        {scoreResources, UiTextResources, ResLevelEndScreen.iconResources},
        {scoreConstruction, UiTextConstruction, ResLevelEndScreen.iconConstruction},
        {scoreHappiness, UiTextHappiness, ResLevelEndScreen.iconHappiness},
        {scoreTimeBonus, UiTextTimeBonus, ResLevelEndScreen.iconStar},
        {scoreHiddenObjects, UiTextHiddenObjects, ResLevelEndScreen.iconHiddenObjects},
    };
    // Up to four lines fit at offsets 74, 106, 138 and 170 with the total at 202, where a fifth
    // would fall. With all five the step shrinks to 29 and the lines stand at 63, 92, 121, 150 and
    // 179, with the total at 208. That total is worked out before ly moves up.
    bool allPositive = true;
    for (const auto& part : parts)
        allPositive = allPositive && part.value > 0;
    if (allPositive) {
        step = 29;
        totalY = ly + 134;
        ly -= 11;
    }
    int k = 0;
    for (const auto& part : parts) {
        if (part.value <= 0)
            continue;
        // Only drawn lines take an index, so skipped parts leave no gap in the timing and the
        // total always comes right after the last line.
        ++k;
        DrawScoreLine(canvas, part.value, static_cast<float>(k), part.icon, lx, ly, tint, UiTextTable::Get(part.label));
        ly += step;
    }
    ++k;
    DrawScoreLine(canvas, scoreTotal, static_cast<float>(k), nullptr, lx, totalY, Color32(TotalColor, tint.a),
                  UiTextTable::Get(UiTextTotal));
}

void LevelEndScreen::DrawSprites(Canvas& canvas) const
{
    const float peak = Balance::LevelCompleteLettersScale;
    for (const CaptionLetterSprite& sprite : sprites) {
        // Above the peak the scale is mirrored: with a peak of 1.3, a stored 1.6 is drawn as 1.0.
        const float drawn = sprite.scale <= peak ? sprite.scale : 2 * peak - sprite.scale;
        // Opacity rises from 0 at scale 0.2 to full at 1, so a resting letter is invisible without
        // being removed.
        const int opacity = Clamp(static_cast<int>((sprite.scale - 0.2f) * 1.25f * 255), 0, 255);
        canvas.PushState();
        canvas.ScaleAbout(drawn, drawn, sprite.x + sprite.width / 2, sprite.y + sprite.height / 2);
        canvas.DrawImageColored(sprite.image, sprite.x, sprite.y, Color32(255, 255, 255, opacity));
        canvas.PopState();
        if (sprite.sparkleTimer > 0 && drawn > 0.3f) {
            float s = 0, c = 0;
            SinCosDeg(static_cast<int>(sprite.sparkleTimer * 360), s, c);
            // One full turn of the cosine per second takes the sparkle from nothing to its largest
            // scale, 1.35, at half a second and back.
            const float a = (1 - (c + 1) / 2) * 255;
            DrawStar(canvas, sprite.x + sprite.sparkleX, sprite.y + sprite.sparkleY, sprite.sparkleTimer * 90,
                     a / 255 * 1.35f);
        }
    }
}

void LevelEndScreen::OnDraw(Canvas& canvas)
{
    const Color32 tint(255, 255, 255, static_cast<int>(alpha * 255));
    canvas.DrawImageColored(ResLevelEndScreen.dialog, DialogX - 47, DialogY - 39, tint);
    if (Bitmap* caption = ResLevelEndScreen.wellDoneSmall)
        canvas.DrawImageColored(caption, std::trunc(DialogW / 2) + DialogX - static_cast<float>(caption->GetWidth() / 2),
                                DialogY + 10, tint);
    if (sparkles)
        sparkles->Draw(&canvas, tint.a);
    if (expert)
        DrawExpert(canvas, tint);
    if (phase > 1)
        DrawScoreLines(canvas, tint);
    // The letters are drawn last and do not use the dialog's alpha, so they show while the dialog
    // is still transparent.
    DrawSprites(canvas);
}
