#pragma once
// Widgets that write down every hook the tree and the manager call on them, and font files the
// tests write for themselves.

#include "Engine/runtime/gui/Widget.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class Font;
class ResourceManager;

namespace guitest {

// What the probes saw, in order, one line each: "<name> <event> [args]".
using Journal = std::vector<std::string>;

// A widget that records its hooks into a journal. Hooks may also run a test's own code.
class Probe : public Widget {
public:
    Probe(Journal& journal, std::string name, Rect bounds = Rect(0, 0, 0, 0));
    ~Probe() override;

    void OnUpdate(float dt) override;
    void OnAttached() override;
    void OnDetached() override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    void OnChar(int character) override;
    void OnKeyDown(int virtualKey) override;
    void OnKeyUp(int virtualKey) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseMove(float x, float y) override;
    void OnMouseDown(float x, float y, int button) override;
    void OnMouseUp(float x, float y, int button) override;
    void OnMouseWheel(int notches) override;

    std::function<void()> onUpdate;
    std::function<void()> onMouseDown;
    // Recorded on destruction, for the deferred deletion.
    bool recordDeletion = true;

private:
    void Note(const std::string& event);

    Journal& journal_;
    std::string name_;
};

// Lines of the journal that begin with the prefix.
Journal Filtered(const Journal& journal, const std::string& prefix);

// The test's scratch folder as the resource manager's data folder, with the font files that a
// test writes into it.
class FontFolder {
public:
    explicit FontFolder(ResourceManager& resources);
    // Writes "<name>.xml" and fetches the font of that name.
    Font* Load(const std::string& name, const std::string& xml);
    std::string Root() const { return scratch_.Root(); }

private:
    ScratchFolder scratch_;
    ResourceManager& resources_;
};

void WriteTextFile(const std::filesystem::path& path, const std::string& text);
// UTF-16 to UTF-8, for characters written into font files.
std::string Utf8(const std::u16string& text);

// The "char" elements of glyphs of one advance, each drawn from a cell of the given size in a
// row of the atlas: the n-th character at x = n * cellWidth.
std::string UniformGlyphs(const std::u16string& characters, int advance, int cellWidth, int cellHeight);
// A font file with the root attributes and body given.
std::string FontXml(int height, int spacing, const std::string& body);

}  // namespace guitest
