#pragma once

#include <string>
#include <vector>

// The game's resource catalogue as the generator models it: every resource
// the game fetches by name, in the order and group of its fetch, so that the
// generator writes each one and can count what the loading progress counts.
enum class ResourceKind
{
    Image,
    Animation,
    Font,
    Sound,
    Music,
};

// When the game fetches a resource. Stages up to MainMenu are the start-up
// load before the main menu shows; GlobalMap and InGame complete it. The
// splash images and the side-border fillers are fetched on the main thread,
// outside the counted load.
enum class LoadStage
{
    Common,
    LoadingScreen,
    MainMenu,
    GlobalMap,
    InGame,
    Splash,
    Widescreen,
    // Fetched by a screen of its own when it shows (the thank-you screen, the
    // cut-scenes), outside the counted load.
    OnScreen,
};

struct CatalogEntry
{
    ResourceKind kind;
    std::string name;  // resource name: path below Data/ without extension
    std::string group; // resource group; empty for the common resources
    LoadStage stage;
    bool optional = false;
    bool fontLayer = false; // drawn by the font writer, not the image writer
    int maxInstances = 0;   // sounds
};

// The catalogue for one language (the localized images lie under
// "Local/<language>/").
std::vector<CatalogEntry> BuildCatalog(const std::string& language);

// An image the game composes from the colour of one fetched image and the
// alpha of another and adds to a group under the colour image's name; the
// sources stay in the table, unloaded. Adding is no creation the counter
// sees, and the composed image has no file of its own.
struct ComposedImage
{
    std::string colour, alpha; // both fetched ungrouped, in this order
    std::string group;
};

// The world-map parts, in the order the catalogue fetches their sources.
std::vector<ComposedImage> ComposedImages();

// The images the game shows at start-up before the catalogue exists.
std::vector<std::string> SplashImageNames();

// Resources the resource manager creates up to and including a stage, as its
// created-resource counter counts them: a second fetch of the same name, group
// and class is a lookup and creates nothing.
int CountCreatedResources(const std::vector<CatalogEntry>& catalog, LoadStage last);
