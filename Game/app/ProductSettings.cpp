/*
 * Walks an XML file node by node and copies the attributes it knows into two output structs, one
 * for the application and one for the engine shell. ReadVersionSettings sends each start tag by
 * its element name to a per-element handler, which tells attributes apart through Is and converts
 * their text. Attributes are applied as they are met, so values read before a fault stay. The
 * report is shared along the way: the first problem noted is the one the caller gets.
 */
#include "Game/app/ProductSettings.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlReader.h"
#include "Game/app/DataPaths.h"
#include "Game/app/ValueParsing.h"

namespace {

// Compares without regard to case, so "ProductName" in the file matches u"productName".
bool Is(const WString& name, const char16_t* expected)
{
    return crt::wcsicmp(name.CStr(), expected) == 0;
}

// Handles one attribute per call. A name that matches no branch changes nothing, and an attribute
// given twice takes its last value, except that a refused product name leaves the former one in
// place.
void ApplyProductAttribute(const XmlAttribute& attribute, VersionSettings& settings, ShellProductSettings& shell,
                           const String& path, VersionFileReport& report)
{
    const WString& name = attribute.name;
    const WString& value = attribute.value;
    if (Is(name, u"productName")) {
        // The product names the user's data folder, so it must stay one folder name of its own.
        String productName = NarrowWString(value);
        // "." is refused by itself because it would resolve to the containing folder instead of a
        // folder below it.
        if (productName.IsEmpty() || productName.Equals(".") || !IsSafeDataName(productName, "productName")) {
            if (report.problem.IsEmpty())
                report.problem = FormatString("The product file '%s' names the product '%s', which is no folder name.",
                                              path.CStr(), productName.CStr());
            // Withdraws the mark even when an earlier product element gave a usable name;
            // shell.productName still holds that earlier name.
            report.productNamed = false;
        } else {
            shell.productName = productName;
            // A good name that follows a bad one is stored, but the recorded problem keeps
            // productNamed false.
            report.productNamed = report.problem.IsEmpty();
        }
    } else if (Is(name, u"title")) {
        shell.windowTitle = value;
    } else if (Is(name, u"lang")) {
        shell.language = NarrowWString(value);
    } else if (Is(name, u"submitStats")) {
        settings.submitStats[0] = settings.submitStats[1] = ValueToBool(value);
    } else if (Is(name, u"numCommonResoures")) {
        settings.numCommonResoures = value.ToInt();
    } else if (Is(name, u"numTotalResources")) {
        settings.numTotalResources = value.ToInt();
    } else if (Is(name, u"cheatsEnabled")) {
        settings.cheatsEnabled = ValueToBool(value);
    } else if (Is(name, u"memoryEfficientLoading")) {
        // One attribute drives both settings, so a file cannot set them apart.
        settings.memoryEfficientLoading = settings.loadOnMainThread = ValueToBool(value);
    } else if (Is(name, u"touchScreenDevice")) {
        shell.touchScreenDevice = ValueToBool(value);
    } else if (Is(name, u"writeLogToGameFolder")) {
        shell.writeLogToGameFolder = ValueToBool(value);
    } else if (Is(name, u"latinLettersOnlyInProfileName")) {
        settings.latinLettersOnlyInProfileName = ValueToBool(value);
    } else if (Is(name, u"showDemoTrailerOnExit")) {
        settings.showDemoTrailerOnExit = ValueToBool(value);
    } else if (Is(name, u"demoTrailerPath")) {
        settings.demoTrailerPath = NarrowWString(value);
    } else if (Is(name, u"noExitButton")) {
        // The attribute is the negative of the setting: noExitButton true gives showExitButton
        // false.
        settings.showExitButton = !ValueToBool(value);
    } else if (Is(name, u"showNagScreen")) {
        settings.showNagScreen = ValueToBool(value);
    } else if (Is(name, u"shellCommandOnExit")) {
        settings.shellCommandOnExit = NarrowWString(value);
    }
}

void ApplyPurchaseButtonAttribute(const XmlAttribute& attribute, PurchaseButtonSettings& button)
{
    if (Is(attribute.name, u"show"))
        button.show = ValueToBool(attribute.value);
    else if (Is(attribute.name, u"imagePath"))
        button.imagePath = NarrowWString(attribute.value);
    else if (Is(attribute.name, u"shellCommand"))
        button.shellCommand = NarrowWString(attribute.value);
    else if (Is(attribute.name, u"location"))
        button.location = ValueToVector2(attribute.value);
}

}  // namespace

// The structs are changed in place, so the caller passes them in with their defaults already set.
VersionFileReport ReadVersionSettings(const String& path, VersionSettings& settings, ShellProductSettings& shell)
{
    VersionFileReport report;
    if (!FileExists(path)) {
        report.problem = FormatString("The product file '%s' is missing.", path.CStr());
        return report;
    }
    XmlReader reader(path);
    bool anyElement = false;
    while (reader.Read()) {
        if (reader.GetNodeType() != XmlNodeType::Element)
            continue;
        // Set for unknown elements too; it only tells a file with some element from one with none.
        anyElement = true;
        const WString& element = reader.GetName();
        const XmlAttributeList& attributes = reader.GetAttributes();
        if (Is(element, u"product")) {
            for (const XmlAttribute& attribute : attributes)
                ApplyProductAttribute(attribute, settings, shell, path, report);
        } else if (Is(element, u"splash")) {
            // An entry is added for each splash element, even one without an image attribute,
            // which gets an empty image name.
            VersionSplashImage splash;
            for (const XmlAttribute& attribute : attributes) {
                if (Is(attribute.name, u"image"))
                    splash.image = NarrowWString(attribute.value);
            }
            settings.splashImages.Add(splash);
        } else if (Is(element, u"purchaseButton")) {
            for (const XmlAttribute& attribute : attributes)
                ApplyPurchaseButtonAttribute(attribute, settings.purchaseButton);
        }
    }
    // A refused product name takes precedence over a reader error, and a reader error over the
    // complaint about having no element, since a broken file may also have yielded none.
    if (report.problem.IsEmpty() && reader.HasError())
        report.problem =
            FormatString("The product file '%s' cannot be read (%s).", path.CStr(), reader.GetErrorText().CStr());
    else if (report.problem.IsEmpty() && !anyElement)
        report.problem = FormatString("The product file '%s' holds no element: it is empty or damaged.", path.CStr());
    return report;
}
