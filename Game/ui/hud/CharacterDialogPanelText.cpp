// The dialog panel's look: the current line wrapped into coloured pieces, and the drawing of
// the portraits, the speech cloud, the click text, the waiting dots and the hint.

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/Label.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/hud/CharacterDialogPanel.h"

#include <algorithm>
#include <cmath>

namespace {

// The alpha of 255 in these colours is not what shows: DrawCloud puts the cloud's current alpha in
// its place.
const Color32 NormalColour{97, 63, 15, 255};
const Color32 HighlightColour{17, 127, 2, 255};
const Color32 ClickTextColour{0, 109, 171, 255};
// Below this opacity AlphaByte cuts the value to 0, so a portrait or hint can be skipped without a
// visible change.
constexpr float MinVisibleAlpha = 1.0f / 255.0f;
constexpr int DotCount = 6;

Color32 WithAlpha(Color32 colour, uint8_t alpha)
{
    colour.a = alpha;
    return colour;
}

uint8_t AlphaByte(float opacity)
{
    return static_cast<uint8_t>(Clamp(static_cast<int>(opacity * 255.0f), 0, 255));
}

} // namespace

// Signs work in pairs, one opening a highlight and the next closing it: "Build #hut# now" becomes
// "Build hut now" with positions 6 and 9. The caller's text itself loses the signs, and the old
// lines go even when there is no font.
void CharacterDialogPanel::SetText(WString& text, float width, float height)
{
    // Each sign goes; its position is where the character after it lands.
    Array<int> positions(16);
    // The text is packed in place: kept never runs ahead of the character being read, so nothing
    // is overwritten before its turn.
    std::u16string& units = text.Std();
    size_t kept = 0;
    for (char16_t c : units) {
        if (c == u'#')
            positions.Add(static_cast<int>(kept));
        else
            units[kept++] = c;
    }
    units.resize(kept);
    // A last sign without a partner is dropped, so ApplyHighlights can take even indexes as
    // openings and odd ones as their closings.
    if (positions.GetCount() % 2 != 0)
        positions.RemoveAt(positions.GetCount() - 1);

    lines.Clear();
    const Font* font = FontTrebuchetMSBold10;
    if (!font)
        return;
    Array<TextLine> wrapped(8);
    font->WrapText(text.CStr(), static_cast<int>(width), wrapped);
    const int lineHeight = font->GetLineHeight();
    const int top = static_cast<int>((height - static_cast<float>(wrapped.GetCount() * lineHeight)) / 2);
    for (int j = 0; j < wrapped.GetCount(); ++j) {
        DialogLine line;
        line.text = WString(wrapped[j].start, static_cast<size_t>(wrapped[j].length));
        line.colour = NormalColour;
        line.x = std::floor(width / 2 - wrapped[j].width / 2);
        line.y = static_cast<float>((lineHeight + font->GetVSpacing()) * j + top);
        lines.Add(line);
    }
    if (lines.GetCount() == 0)
        return;
    // Positions count the text's characters; the pieces leave out the separators that the breaks
    // dropped. A position among dropped separators, or past the last line, goes to the end of the
    // line before it.
    const char16_t* origin = text.CStr();
    // Turns an index into the whole text into an index into the pieces laid end to end. With "ab
    // cd" broken after "ab", the pieces start at 0 and 3; position 3, the "c", becomes 2, because
    // the dropped space no longer counts.
    for (int& position : positions) {
        int offset = 0;
        for (int j = 0; j < wrapped.GetCount(); ++j) {
            const int start = static_cast<int>(wrapped[j].start - origin);
            const int length = wrapped[j].length;
            const bool last = j + 1 == wrapped.GetCount();
            if (last || position <= start + length) {
                position = offset + std::max(0, std::min(position - start, length));
                break;
            }
            if (position < static_cast<int>(wrapped[j + 1].start - origin)) {
                position = offset + length;
                break;
            }
            offset += length;
        }
    }
    ApplyHighlights(positions);
}

// Walks the rising positions with segment as the current piece and offset as the number of
// characters before it. Positions 6 and 9 in "Build hut now" leave "Build ", a highlighted "hut"
// and " now". The font and a first line are not checked here, so SetText returns early without
// them.
void CharacterDialogPanel::ApplyHighlights(const Array<int>& positions)
{
    const Font* font = FontTrebuchetMSBold10;
    int segment = 0;
    int offset = 0;
    for (int i = 0; i < positions.GetCount(); ++i) {
        const int position = positions[i];
        const bool closing = i % 2 == 1;
        auto lengthOf = [this](int index) { return lines[index].text.GetLength(); };
        // A highlight can span several lines, so a closing position colours the pieces it passes;
        // an opening one just steps over them.
        while (segment + 1 < lines.GetCount() && position >= offset + lengthOf(segment)) {
            if (closing)
                lines[segment].colour = HighlightColour;
            offset += lengthOf(segment);
            ++segment;
        }
        // A highlight that runs to the end of the text.
        if (position >= offset + lengthOf(segment)) {
            if (closing)
                lines[segment].colour = HighlightColour;
            continue;
        }
        if (closing)
            lines[segment].colour = HighlightColour;
        const int split = position - offset;
        // The position falls on the start of the piece: there is nothing to cut, and the whole
        // piece takes the new colour.
        if (split == 0) {
            lines[segment].colour = closing ? NormalColour : HighlightColour;
            continue;
        }
        DialogLine rest;
        // This refers to text held inside lines, so the tail and its x are taken from it before
        // the piece is shortened and the array grows.
        const std::u16string& whole = lines[segment].text.Std();
        rest.text = WString(whole.substr(static_cast<size_t>(split)));
        rest.y = lines[segment].y;
        float advance = 0;
        for (int c = 0; c < split; ++c)
            advance += static_cast<float>(font->GetCharWidth(whole[static_cast<size_t>(c)]));
        rest.x = static_cast<float>(static_cast<int>(lines[segment].x)) + advance;
        rest.colour = closing ? NormalColour : HighlightColour;
        lines[segment].text = WString(whole.substr(0, static_cast<size_t>(split)));
        lines.Insert(segment + 1, rest);
        offset += split;
        ++segment;
    }
}

void CharacterDialogPanel::OnDraw(Canvas& canvas)
{
    if (hintAlpha >= MinVisibleAlpha) {
        const Rect& r = hintLabel->rect;
        canvas.DrawImageStretched(nullptr, r.x - 10, r.y - 10, r.width + 20, r.height + 20,
                                  Color32{255, 255, 0, static_cast<uint8_t>(static_cast<int>(hintAlpha * 127.0f))});
    }
    for (const DialogCharacter& character : characters) {
        if (character.alpha >= MinVisibleAlpha)
            DrawPortrait(canvas, character);
    }
    if (textAlpha > 0 && lines.GetCount() > 0 && !speaker.IsEmpty()) {
        auto speaking = FindSpeaker();
        if (speaking != characters.end())
            DrawCloud(canvas, *speaking);
    }
    if (hintAlpha >= MinVisibleAlpha && hintImage)
        canvas.DrawImageColored(hintImage, static_cast<float>(Balance::DialogPortretSideOffset),
                                static_cast<float>(Balance::DialogPortretBottomY - hintImage->GetHeight()),
                                WithAlpha(Color32{255, 255, 255, 255}, AlphaByte(hintAlpha)));
}

// The layers share one top left corner, so their images must line up there; the closed eyes come
// last and cover the rest. The record's y is the bottom edge: 650 with a portrait 200 high gives a
// top of 450.
void CharacterDialogPanel::DrawPortrait(Canvas& canvas, const DialogCharacter& character) const
{
    Bitmap* portrait = character.images[0];
    const int width = portrait ? portrait->GetWidth() : 0;
    const int height = portrait ? portrait->GetHeight() : 0;
    const float x = character.side
                        ? static_cast<float>(static_cast<int>(rect.width - static_cast<float>(Balance::DialogPortretSideOffset) -
                                                              static_cast<float>(width)))
                        : static_cast<float>(Balance::DialogPortretSideOffset);
    const float y = static_cast<float>(character.y - height);
    const Color32 colour = WithAlpha(Color32{255, 255, 255, 255}, AlphaByte(character.alpha));
    canvas.DrawImageColored(character.side ? ImgFrameRight : ImgFrameLeft, x, y, colour);
    canvas.DrawImageColored(portrait, x, y, colour);
    // Mood and mouth numbers are one below their image index: emotion 0 takes images[1], talkFrame
    // 5 takes images[6]. The bound on talkFrame keeps 11 and above from reading past the 12
    // images.
    if (character.emotion != -1 && character.images[character.emotion + 1])
        canvas.DrawImageColored(character.images[character.emotion + 1], x, y, colour);
    if (character.talkFrame != -1 && character.talkFrame + 1 < DialogCharacter::ImageCount &&
        character.images[character.talkFrame + 1])
        canvas.DrawImageColored(character.images[character.talkFrame + 1], x, y, colour);
    if (character.blinkTimer <= 0 && character.images[DialogCharacter::ClosedEyesImage])
        canvas.DrawImageColored(character.images[DialogCharacter::ClosedEyesImage], x, y, colour);
}

void CharacterDialogPanel::DrawCloud(Canvas& canvas, const DialogCharacter& speaking) const
{
    const uint8_t alpha = AlphaByte(textAlpha);
    const Color32 white = WithAlpha(Color32{255, 255, 255, 255}, alpha);
    // The guard restores the canvas on return, so the scale set below holds for the cloud, its
    // text, the click text and the dots, and for nothing drawn later.
    CanvasStateGuard guard(&canvas);
    // Pops in past full size and settles.
    float scale = 0.7f + 0.5f * textAlpha;
    // The scale peaks at 1.1 when textAlpha is 0.8 and then folds back: 1.2 at full alpha becomes
    // 1.0.
    if (scale > 1.1f)
        scale = 2.2f - scale;
    Bitmap* cloud = ImgDialogCloud;
    const float cloudWidth = cloud ? static_cast<float>(cloud->GetWidth()) : 0;
    const float cloudHeight = cloud ? static_cast<float>(cloud->GetHeight()) : 0;
    const float portraitWidth = speaking.images[0] ? static_cast<float>(speaking.images[0]->GetWidth()) : 0;
    // Measured from the portrait's bottom edge, so the cloud follows portraits at other heights: y
    // 650 puts its top at 464 and the text at 490.
    const float cy = static_cast<float>(speaking.y - 186);
    float tx = 0;
    float ty = cy + 26;
    if (speaking.side) {
        const float cx = static_cast<float>(static_cast<int>(
            rect.width - static_cast<float>(Balance::DialogPortretSideOffset) - portraitWidth - 347));
        // The fixed point lies near the edge next to the portrait, so the cloud swells out from
        // the speaker. On this side the image is mirrored by a negative width that starts at its
        // right edge.
        canvas.ScaleAbout(scale, scale, cx + cloudWidth - 26, cy + 84);
        canvas.DrawImageRectColored(cloud, Rect(0, 0, cloudWidth, cloudHeight),
                                    Rect(cx + cloudWidth, cy, -cloudWidth, cloudHeight), white);
        tx = cx + 34;
    } else {
        const float cx = static_cast<float>(Balance::DialogPortretSideOffset + 167);
        canvas.ScaleAbout(scale, scale, cx + 26, cy + 84);
        canvas.DrawImageColored(cloud, cx, cy, white);
        tx = cx + 70;
    }
    if (const Font* font = FontTrebuchetMSBold10) {
        for (const DialogLine& line : lines)
            font->DrawText(&canvas, tx + line.x, ty + line.y, line.text, WithAlpha(line.colour, alpha));
    }
    if (waitKind == DialogWaitClick)
        DrawClickText(canvas, tx, ty, WithAlpha(ClickTextColour, alpha));
    if (currentLine.waitingDots)
        DrawWaitingDots(canvas, tx, ty, alpha);
}

void CharacterDialogPanel::DrawClickText(Canvas& canvas, float tx, float ty, Color32 colour) const
{
    const Font* font = FontTrebuchetMSBold10;
    if (!font)
        return;
    CanvasStateGuard guard(&canvas);
    float sine = 0;
    float cosine = 0;
    SinCosDeg(static_cast<int>(PulseClock() * 250.0f), sine, cosine);
    const float pulse = 1 + 0.05f * sine;
    canvas.ScaleAbout(pulse, pulse, tx + 165, ty + 112);
    font->DrawTextInRect(&canvas, clickText, Rect(tx, ty + 105, TextWidth, 15), colour, AlignCenter, 0);
}

void CharacterDialogPanel::DrawWaitingDots(Canvas& canvas, float tx, float ty, uint8_t alpha) const
{
    Bitmap* dot = ImgWaitingPoint;
    if (!dot)
        return;
    // The swelling runs once along the row every 2 s.
    float phase = 3 * PulseClock();
    // Folds the phase into the range from 0 up to 6 and keeps its fraction: 7.5 becomes 1.5. Dots
    // 1 and 2 are then half a step away on either side, and both get the scale 1.45.
    phase = (phase - std::floor(phase)) + static_cast<float>(static_cast<int>(phase) % DotCount);
    const Color32 white = WithAlpha(Color32{255, 255, 255, 255}, alpha);
    for (int j = 0; j < DotCount; ++j) {
        const float index = static_cast<float>(j);
        // A dot grows while the phase approaches it over one step and shrinks over the next. Dot 0
        // needs a case of its own for the wrap: at phase 5.75 it is a quarter step from its turn
        // and already at 1.675.
        float scale = 1;
        if (index - 1 < phase && phase < index)
            scale = 1 + 0.9f * (1 - (index - phase));
        else if (index <= phase && phase < index + 1)
            scale = 1 + 0.9f * (1 - (phase - index));
        else if (j == 0 && phase > 5 && phase < 6)
            scale = 1 + 0.9f * (1 - (6 - phase));
        const float centreX = tx + 128 + 15 * index;
        const float centreY = ty + 112;
        CanvasStateGuard guard(&canvas);
        canvas.ScaleAbout(scale, scale, centreX, centreY);
        canvas.DrawImageColored(dot, centreX - static_cast<float>(dot->GetWidth() / 2),
                                centreY - static_cast<float>(dot->GetHeight() / 2), white);
    }
}
