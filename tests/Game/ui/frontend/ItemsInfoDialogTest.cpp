// The stored item's info panel: its texts from the item's keys with the item's value in percent
// through the text's placeholder, the action icon only for items that have one, the fade in and
// out, and a second item shown while it is up.

#include "tests/Game/ui/UiTestSupport.h"

#include "Engine/foundation/LocalizedText.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/frontend/AwardPopup.h"
#include "Game/ui/frontend/ItemsInfoDialog.h"

namespace {

class ItemsInfoDialogTest : public uitest::UiTest {
protected:
    ItemsInfoDialogTest()
    {
        LocalizedText::Add("ItemsInfo.StoredItem.Boots", u"Boots");
        LocalizedText::Add("ItemsInfo.Info.Boots", u"Walk at %ls%%");
        LocalizedText::Add("ItemsInfo.StoredItem.Thermos", u"Thermos");
        LocalizedText::Add("ItemsInfo.Info.Thermos", u"Keeps food");
        ResGlobalMapScreen.dialogInfo = MakeImage("Images/Interface/NewItemDialog/DialogInfo", 317, 165);
        ImgActionIcons = MakeImage("Images/Constructions/ActionIcons", 600, 600);
        Balance::GetItemValue(8) = 1.25f;
    }
    ~ItemsInfoDialogTest() override { Balance::GetItemValue(8) = saved; }

    float saved = Balance::GetItemValue(8);
    ItemsInfoDialog dialog;
};

TEST_F(ItemsInfoDialogTest, TheTextsComeFromTheItemsKeysWithItsValueInPercent)
{
    dialog.Show(8);
    EXPECT_EQ(dialog.item, 8);
    EXPECT_EQ(dialog.title, WString(u"Boots"));
    EXPECT_EQ(dialog.text, WString(u"Walk at 125%"));
    EXPECT_EQ(dialog.GetParent(), &Root());
    EXPECT_EQ(dialog.actionIconRect.width, AwardPopup::ActionIconCell(8).width);
    // A text without its placeholder shows as it stands.
    dialog.Show(18);
    EXPECT_EQ(dialog.text, WString(u"Keeps food"));
    for (const int other : {7, 30, -1}) {
        dialog.Show(other);
        EXPECT_EQ(dialog.item, 18) << other << " is no item";
    }
}

TEST_F(ItemsInfoDialogTest, ItFadesInAndOutAndASecondItemReplacesTheTextsWithoutAFade)
{
    dialog.Show(8);
    Run(0.5f);
    EXPECT_EQ(dialog.alpha, 1);
    dialog.Show(18);
    EXPECT_EQ(dialog.alpha, 1) << "no fade between two items";
    EXPECT_EQ(dialog.title, WString(u"Thermos"));
    dialog.Hide();
    Run(0.2f);
    EXPECT_GT(dialog.alpha, 0);
    EXPECT_EQ(dialog.GetParent(), &Root());
    Run(0.3f);
    EXPECT_EQ(dialog.GetParent(), nullptr);
}

TEST_F(ItemsInfoDialogTest, AnItemWithoutAnActionIconShowsOnlyItsTexts)
{
    for (const int item : {8, 18}) {
        dialog.Show(item);
        Run(0.5f);
        DrawFrame();
        const bool hasIcon = AwardPopup::ActionIconCell(item).width > 0;
        EXPECT_EQ(QuadsOf("Images/Constructions/ActionIcons").size(), hasIcon ? 1u : 0u) << item;
        EXPECT_EQ(QuadsOf("Images/Interface/NewItemDialog/DialogInfo").size(), 1u);
    }
}

} // namespace
