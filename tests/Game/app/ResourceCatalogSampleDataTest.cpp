// The catalogue over the generated data set, held against the generator's own model of it:
// every resource the model lists is in the manager under its name, group and class after the
// stage that fetches it, the created-resource counter matches the model's count at each stage,
// and the log stays free of problems.

#include "tests/Game/app/CatalogFixture.h"

#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/AudioResource.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "tools/Catalog.h"

#include <string>
#include <vector>

namespace {

const ClassInfo* ClassOf(ResourceKind kind)
{
    switch (kind) {
    case ResourceKind::Image:
        return &Bitmap::ClassRecord;
    case ResourceKind::Animation:
        return &Animation::ClassRecord;
    case ResourceKind::Font:
        return &Font::ClassRecord;
    case ResourceKind::Sound:
        return &Sound::ClassRecord;
    case ResourceKind::Music:
        return &Music::ClassRecord;
    }
    return nullptr;
}

std::vector<std::string> Problems()
{
    std::vector<std::string> problems;
    for (const std::string& text : LogCapture::Taken())
        for (const char* prefix : {"error: ", "warning: ", "WARNING: "})
            if (text.find(prefix) != std::string::npos)
                problems.push_back(text);
    return problems;
}

class CatalogOverSampleData : public CatalogTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        Resources().SetBasePath((std::string(ZV_SAMPLE_DATA_DIR) + "/").c_str());
        app_.SetLanguage(GetParam());
        catalog_ = BuildCatalog(GetParam());
    }

    // Every entry of the stages up to last (but the splash) is in the manager.
    void ExpectFetched(LoadStage last)
    {
        for (const CatalogEntry& e : catalog_) {
            if (e.stage > last || e.stage == LoadStage::Splash || (e.stage == LoadStage::Widescreen && last != e.stage))
                continue;
            const bool exact = e.kind == ResourceKind::Image;
            EXPECT_NE(Resources().Find(ClassOf(e.kind), e.name.c_str(), e.group.c_str(), exact), nullptr)
                << e.name << " in '" << e.group << "'";
        }
    }

    std::vector<CatalogEntry> catalog_;
};

TEST_P(CatalogOverSampleData, LoadsWhatTheGeneratorWrote)
{
    LoadStartUp();
    EXPECT_EQ(Created(), CountCreatedResources(catalog_, LoadStage::MainMenu));
    ExpectFetched(LoadStage::MainMenu);

    LoadGlobalMapScreen();
    EXPECT_EQ(Created(), CountCreatedResources(catalog_, LoadStage::GlobalMap));
    ExpectFetched(LoadStage::GlobalMap);
    for (int n = 0; n < 3; ++n) {
        EXPECT_NE(ResGlobalMapScreen.worldMap[n], nullptr) << n;
        EXPECT_NE(ResGlobalMapScreen.worldMapOverlay[n], nullptr) << n;
    }

    LoadBuildings(false);
    LoadHumans(false);
    LoadHud();
    LoadHiddenObjectScreen();
    LoadLevelEndScreen();
    EXPECT_EQ(Created(), CountCreatedResources(catalog_, LoadStage::InGame));
    ExpectFetched(LoadStage::InGame);

    const int beforeFillers = Created();
    LoadWidescreen();
    EXPECT_EQ(Created(), beforeFillers + 2);
    ExpectFetched(LoadStage::Widescreen);

    for (const std::string& line : Problems())
        ADD_FAILURE() << line;
}

INSTANTIATE_TEST_SUITE_P(Languages, CatalogOverSampleData, testing::Values("english", "russian"));

}  // namespace
