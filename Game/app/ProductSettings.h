#pragma once
// The per-edition configuration of "Data/Version.xml": product name and title, language, the
// optional features, the resource counts of the loading progress and the splash images. Read
// once, before the window exists; the application keeps the values.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"

class Bitmap;

struct VersionSplashImage {
    String image;               // resource name
    Bitmap* bitmap = nullptr;  // loaded by the splash screen
};

// The extra main-menu button.
struct PurchaseButtonSettings {
    bool show = false;
    String imagePath;  // base name of the four state images
    String shellCommand;
    Vector2 location;
};

// The application's own settings.
struct VersionSettings {
    int numCommonResoures = 0;
    int numTotalResources = 0;
    bool cheatsEnabled = false;
    bool latinLettersOnlyInProfileName = false;
    PurchaseButtonSettings purchaseButton;
    bool showDemoTrailerOnExit = false;
    String demoTrailerPath;
    bool showExitButton = true;
    bool showNagScreen = false;
    String shellCommandOnExit;
    bool memoryEfficientLoading = false;
    bool loadOnMainThread = false;
    Array<VersionSplashImage> splashImages;
    // The statistics records and the statistics report, set together.
    bool submitStats[2] = {false, false};
};

// What the file sets in the engine shell.
struct ShellProductSettings {
    String productName = "Product";  // names the user-data folder and the default title
    WString windowTitle;             // empty: the title is built from the product name
    String language = "english";
    bool writeLogToGameFolder = false;
    bool touchScreenDevice = false;  // the widget manager's touch mode
};

// What reading the file found. The product name names the players' folder: without one from
// the file the game would keep its players under the default name, apart from their own.
struct VersionFileReport {
    String problem;             // empty when the file read whole
    bool productNamed = false;  // the file gave a usable product name before any fault
};

// Reads the file; a missing, unreadable or damaged file, or a product name that is no folder
// name, leaves the defaults (or what was read before the fault) and is reported. A file that
// reads but lacks an attribute keeps that attribute's default. Later elements overwrite earlier
// values; each splash element adds an image.
VersionFileReport ReadVersionSettings(const String& path, VersionSettings& settings, ShellProductSettings& shell);
