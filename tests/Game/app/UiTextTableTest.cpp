#include "Game/app/UiTextTable.h"

#include "Engine/foundation/LocalizedText.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/foundation/Printers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UiTextTableTest, EntriesByNumberWithMissingKeysShownAsThemselves)
{
    // A missing key is logged only at its first miss in the process: the table starts empty.
    LocalizedText::Clear();
    LocalizedText::Add("Tooltip.Cancel", u"Cancel");
    LocalizedText::Add("LoadingScreen.Loading", u"Loading");
    LocalizedText::Add("PlayerRank.TotalScore", u"Total score");
    {
        LogCapture log;
        UiTextTable::Load();
        // Every other key of the seventy is missing, and each is reported once.
        EXPECT_EQ(log.Taken().size(), static_cast<size_t>(UiTextTable::Count - 3));
        EXPECT_NE(log.Taken()[0].find("Tooltip.FeedPeople"), std::string::npos);
    }
    EXPECT_EQ(UiTextTable::Get(0), WString(u"Cancel"));
    EXPECT_EQ(UiTextTable::Get(20), WString(u"Tooltip.Sleep"));
    EXPECT_EQ(UiTextTable::Get(28), WString(u"Loading"));
    EXPECT_EQ(UiTextTable::Get(46), WString(u"ConstructionTip.NotEnought"));
    EXPECT_EQ(UiTextTable::Get(60), WString(u"PlayerRank.Name0"));
    EXPECT_EQ(UiTextTable::Get(69), WString(u"Total score"));
    LocalizedText::Clear();
}

}  // namespace
