#include "Game/app/ProductSettings.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/foundation/XmlReader.h"
#include "Game/app/DataPaths.h"
#include "Game/app/ValueParsing.h"

namespace {

bool Is(const WString& name, const char16_t* expected)
{
    return crt::wcsicmp(name.CStr(), expected) == 0;
}

void ApplyProductAttribute(const XmlAttribute& attribute, VersionSettings& settings, ShellProductSettings& shell)
{
    const WString& name = attribute.name;
    const WString& value = attribute.value;
    if (Is(name, u"productName")) {
        // The product names the user's data folder, so it must stay one folder name.
        String productName = NarrowWString(value);
        if (IsSafeDataName(productName, "productName"))
            shell.productName = productName;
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

void ReadVersionSettings(const String& path, VersionSettings& settings, ShellProductSettings& shell)
{
    if (!FileExists(path))
        return;
    XmlReader reader(path);
    while (reader.Read()) {
        if (reader.GetNodeType() != XmlNodeType::Element)
            continue;
        const WString& element = reader.GetName();
        const XmlAttributeList& attributes = reader.GetAttributes();
        if (Is(element, u"product")) {
            for (const XmlAttribute& attribute : attributes)
                ApplyProductAttribute(attribute, settings, shell);
        } else if (Is(element, u"splash")) {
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
}
