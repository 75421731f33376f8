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

// Reads the file when it exists; a missing file leaves every default and is no error. Later
// elements overwrite earlier values; each splash element adds an image.
void ReadVersionSettings(const String& path, VersionSettings& settings, ShellProductSettings& shell);
