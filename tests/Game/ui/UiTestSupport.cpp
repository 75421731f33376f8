/*
 * Wires the test application to the recording audio and device, fills the texts, the font and the
 * catalogue handles, and carries out the steps a test takes. Input steps call the root's handlers
 * directly, Frame and Run update the tree, and DrawFrame draws it so that Quads can read the
 * device's calls back. Drawing does not update, so a test that waits for something to move runs
 * frames first. The catalogue and the localized texts are global, so the destructor resets them
 * for the next test.
 */
#include "tests/Game/ui/UiTestSupport.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/level/LevelScreen.h"
#include "tests/Game/ui/UiCatalog.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"

#include <algorithm>
#include <utility>

namespace uitest {

namespace {

// Printable ASCII and a few letters and a digit of other scripts.
std::u16string FontCharacters()
{
    std::u16string characters;
    for (char16_t c = 32; c < 127; ++c)
        characters += c;
    // ë is not among them, and the name dialog's test counts on that character being refused.
    return characters + u"АБВГДабвгдéßक\u0663";
}

} // namespace

std::vector<std::string> ButtonJournal::Take()
{
    std::vector<std::string> taken;
    taken.swap(lines);
    return taken;
}

UiTest::UiTest()
{
    app.UseAudio(&audio);
    app.UseGraphics(&device);
    Root().rect = Rect(0, 0, 1024, 768);
    ResourceManager& resources = *app.GetResourceManager();
    for (const auto& [key, text] : {std::pair<const char*, const char16_t*>{"Dialog.Ok", u"OK"},
                                    {"Dialog.Yes", u"Yes"},
                                    {"Dialog.No", u"No"},
                                    {"MainMenu.Welcome", u"Welcome,"},
                                    {"EnterName.DefaultName", u"Player"},
                                    {"QuitConfirm.Text", u"Quit?"},
                                    {"LoadingScreen.Loading", u"Loading"}})
        LocalizedText::Add(key, text);
    UiTextTable::Load();
    // The bitmap has to be in the resource manager, under the name the font is loaded by, before
    // the load below.
    AddImage("Fonts/TrebuchetMSBold10", "", 1024, LineHeight);
    FontTrebuchetMSBold10 =
        fonts.Load("Fonts/TrebuchetMSBold10",
                   guitest::FontXml(LineHeight, 0, guitest::UniformGlyphs(FontCharacters(), GlyphWidth, GlyphWidth,
                                                                          LineHeight)));
    FillUiCatalog(resources, images);
    // The pointer starts outside every widget.
    MoveMouse(-1000, -1000);
    Frame(0);
}

UiTest::~UiTest()
{
    // The catalogue's handles point into images, which is destroyed only after this body, so none
    // of them is left dangling.
    ResetResourceCatalog();
    LocalizedText::Clear();
}

// Runs before the destructor. Deferred deletes are carried out first; the remaining widgets are
// then detached but not deleted, because owned holds those from Make and would free them a second
// time.
void UiTest::TearDown()
{
    // The village a menu started is the application's to close; a test's own level is its own.
    if (app.currentLevel && app.menuLevelRunning)
        app.CloseLevel();
    Root().FlushDeferredDeletes();
    // The test's widgets go with the fixture, not with the root.
    Root().RemoveAllChildren(false, false);
}

Bitmap* UiTest::MakeImage(const char* name, int width, int height)
{
    return MakeOwnedImage(images, name, width, height);
}

// release() hands the bitmap over to the resource manager, unlike MakeImage, whose bitmap stays in
// images.
Bitmap* UiTest::AddImage(const char* name, const char* group, int width, int height)
{
    Bitmap* bitmap = graphicstest::MakeBitmap(name, width, height).release();
    app.GetResourceManager()->AddToGroup(bitmap, group);
    return bitmap;
}

void UiTest::Frame(float dt)
{
    Root().Update(dt);
}

void UiTest::Run(float seconds, float dt)
{
    // The limit lies half a step early so that rounding in t cannot add a frame: 0.03 s at 0.01
    // stops at 0.025 and runs frames at 0, 0.01 and 0.02. dt must be above zero, or the loop would
    // not end.
    for (float t = 0; t < seconds - dt * 0.5f; t += dt)
        Frame(dt);
}

void UiTest::DrawFrame()
{
    device.ForgetCalls();
    Root().DrawAll();
}

std::vector<DrawnQuad> UiTest::Quads() const
{
    std::vector<DrawnQuad> quads;
    for (const graphicstest::RecordingGraphics::Call* call : device.Draws()) {
        for (const QuadRecord& quad : call->quads) {
            // The box starts as the first corner and grows over the others, so the order of the
            // corners does not matter and a mirrored quad gets no negative size.
            float left = quad.corners[0].x, right = left, top = quad.corners[0].y, bottom = top;
            for (const Vector2& corner : quad.corners) {
                left = std::min(left, corner.x);
                right = std::max(right, corner.x);
                top = std::min(top, corner.y);
                bottom = std::max(bottom, corner.y);
            }
            quads.push_back({graphicstest::NameOf(call->texture0), Rect(left, top, right - left, bottom - top),
                             quad.texels[0], quad.color});
        }
    }
    return quads;
}

std::vector<DrawnQuad> UiTest::QuadsOf(const std::string& texture) const
{
    std::vector<DrawnQuad> selected;
    for (const DrawnQuad& quad : Quads()) {
        if (quad.texture == texture)
            selected.push_back(quad);
    }
    return selected;
}

void UiTest::MoveMouse(int x, int y)
{
    // The move is processed at once instead of waiting for the next frame, and the hover is
    // brought up to date, so a press right after it meets the widget under the pointer.
    Root().OnMouseMove(x, y);
    Root().ProcessMouseMove();
    Root().UpdateHover();
}

void UiTest::Press(int x, int y, int button)
{
    MoveMouse(x, y);
    Root().OnMouseDown(x, y, button);
}

void UiTest::Release(int x, int y, int button)
{
    MoveMouse(x, y);
    Root().OnMouseUp(x, y, button);
}

void UiTest::ClickAt(int x, int y)
{
    Press(x, y);
    Release(x, y);
}

void UiTest::Key(int virtualKey)
{
    // Sends no character: text needs Type, which in turn sends no key events.
    Root().OnKeyDown(virtualKey);
    Root().OnKeyUp(virtualKey);
}

void UiTest::Type(const std::u16string& text)
{
    for (char16_t c : text)
        Root().OnChar(c);
}

std::vector<std::string> UiTest::TakeSounds()
{
    std::vector<std::string> taken;
    taken.swap(audio.played);
    return taken;
}

std::vector<std::string> UiTest::Complaints() const
{
    std::vector<std::string> found;
    for (const std::string& line : LogCapture::Taken()) {
        // rfind with position 0 matches only at the start of the line, so a line that mentions an
        // error further in is not counted.
        if (line.rfind("error: ", 0) == 0 || line.rfind("warning: ", 0) == 0 || line.rfind("WARNING: ", 0) == 0)
            found.push_back(line);
    }
    return found;
}

} // namespace uitest
