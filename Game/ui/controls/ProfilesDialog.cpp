/*
 * Lists the player profiles and lets the player select, add and delete them. A click on an entry
 * changes just selectedProfile; ApplySelection makes it the application's current profile and
 * tells the switch listener. The name, confirmation and already-exists dialogs report to this same
 * object, so OnClick steers the whole flow by button id. profileButtons and listedProfiles run in
 * parallel, and an entry's id is FirstEntryId plus its index in both. The entry buttons are made
 * anew for each attach or change of the list, while the three fixed buttons and the sub-dialogs
 * are kept until the destructor.
 */
#include "Game/ui/controls/ProfilesDialog.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Formatting.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/controls/DialogPopup.h"
#include "Game/ui/controls/MessageDialog.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/controls/TextInputDialog.h"
#include "Platform/window/VirtualKeys.h"

ZV_IMPLEMENT_CLASS(ProfilesDialog, DialogPopup)

namespace {

constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;
constexpr int DimAlpha = 127;
const Rect PanelRect(296, 161, 422, 346);
const Rect ButtonHitRect(8, 20, 126, 41);
const Color32 EntryColor(247, 255, 182, 255);
constexpr float EntryWidth = 375;
constexpr float EntryHeight = 30;

// Truncates: half of 127 gives 63.
int Scaled(float fraction, int full)
{
    return static_cast<int>(fraction * static_cast<float>(full));
}

void GiveDialogLook(PushButton& button, const char* captionKey)
{
    button.SetImage(ImgOptionIlluminateButton, true);
    button.hasHitRect = true;
    button.hitRect = ButtonHitRect;
    button.SetCaption(LocalizedText::Get(captionKey), FontTrebuchetMSBold10);
}

// Removes the dialog at once, with no closing animation, for the case that the profiles dialog
// itself is going away.
void HideIfAttached(MessageDialog* dialog)
{
    if (dialog && dialog->GetParent())
        dialog->GetParent()->RemoveChild(dialog);
}

// A widget without a manager is not in the GUI tree and has no focus to ask for.
void FocusBack(Widget& dialog)
{
    if (dialog.GetManager())
        dialog.RequestFocus();
}

} // namespace

ProfilesDialog::ProfilesDialog(ProfileSwitchListener* listener)
    : switchListener(listener),
      newButton(new PushButton(NewId, this)),
      deleteButton(new PushButton(DeleteId, this)),
      okButton(new PushButton(OkId, this)),
      nameDialog(new TextInputDialog(NameYesId, NameNoId, this)),
      confirmDeleteDialog(new MessageDialog(this, DeleteYesId, DeleteNoId)),
      panelRect(PanelRect)
{
    SetSize(ScreenWidth, ScreenHeight);
    nameDialog->lettersAndDigitsOnly = true;
    if (MyGameApp::Instance)
        nameDialog->latinLettersOnly = MyGameApp::Instance->productSettings.latinLettersOnlyInProfileName;
}

ProfilesDialog::~ProfilesDialog()
{
    // Leaving the tree and the painter list comes before the deletes, so neither can reach a
    // half-destroyed dialog.
    if (parent)
        parent->RemoveChild(this);
    if (MyGameApp::Instance)
        MyGameApp::Instance->RemoveSideBorderPainter(this);
    for (PushButton* button : profileButtons)
        delete button;
    delete newButton;
    delete deleteButton;
    delete okButton;
    delete nameDialog;
    // May still be null, since CreateProfile makes this dialog on first need; deleting null does
    // nothing.
    delete alreadyExistsDialog;
    delete confirmDeleteDialog;
}

// Collects the fixed and the entry buttons for loops that treat them alike. The array holds plain
// pointers and goes stale as soon as RebuildList runs.
Array<PushButton*> ProfilesDialog::AllButtons() const
{
    Array<PushButton*> all;
    all.Add(newButton);
    all.Add(deleteButton);
    all.Add(okButton);
    for (PushButton* button : profileButtons)
        all.Add(button);
    return all;
}

void ProfilesDialog::SetControlsTakeMouse(bool on)
{
    for (PushButton* button : AllButtons())
        button->receivesMouse = on;
}

void ProfilesDialog::Show()
{
    ShowPopup(MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr);
}

void ProfilesDialog::Hide()
{
    HidePopup();
}

void ProfilesDialog::OnAttached()
{
    MyGameApp* app = MyGameApp::Instance;
    if (app)
        app->AddSideBorderPainter(this);
    panelRect = PanelRect;
    // Each opening starts from the current profile, so a selection that was not applied last time
    // is forgotten.
    selectedProfile = app ? app->currentProfile : nullptr;
    GiveDialogLook(*newButton, "Profiles.New");
    GiveDialogLook(*deleteButton, "Profiles.Delete");
    GiveDialogLook(*okButton, "Dialog.Ok");
    newButton->SetPosition(panelRect.x + 2, panelRect.y + 258);
    deleteButton->SetPosition(panelRect.x + 139, panelRect.y + 258);
    okButton->SetPosition(panelRect.x + 275, panelRect.y + 258);
    confirmDeleteDialog->SetText(LocalizedText::Get("Profiles.ConfirmDelete.Text"));
    AddChild(newButton);
    AddChild(deleteButton);
    AddChild(okButton);
    // Comes after panelRect is set, because the entries are placed relative to it.
    RebuildList();
}

void ProfilesDialog::OnDetached()
{
    RemoveAllChildren(false, false);
    if (MyGameApp::Instance)
        MyGameApp::Instance->RemoveSideBorderPainter(this);
    // The sub-dialogs have a parent of their own and would stay on screen without this.
    HideIfAttached(nameDialog);
    HideIfAttached(confirmDeleteDialog);
    // The entries are already out of the child list here, so deleting them leaves no dead child
    // behind. Clearing the arrays keeps the destructor from deleting them a second time.
    for (PushButton* button : profileButtons)
        delete button;
    profileButtons.Clear();
    listedProfiles.Clear();
}

// Deletes the existing entry buttons, so it must not be called from an entry's own click, where
// that button is still running.
void ProfilesDialog::RebuildList()
{
    for (PushButton* button : profileButtons) {
        if (button->GetParent() == this)
            RemoveChild(button);
        delete button;
    }
    profileButtons.Clear();
    listedProfiles.Clear();
    if (MyGameApp* app = MyGameApp::Instance)
        for (PlayerProfile* profile : app->profiles)
            AddProfileButton(profile);
    // Must follow the filling of the list, as the buttons' state depends on the number of entries.
    UpdateButtons();
}

void ProfilesDialog::AddProfileButton(PlayerProfile* profile)
{
    // The count before adding is the new index. The third entry has index 2, the id FirstEntryId +
    // 2 and the place 319, 294.
    const int index = profileButtons.GetCount();
    auto* button = new PushButton(FirstEntryId + index, this);
    button->SetPosition(panelRect.x + 23, panelRect.y + 73 + 30 * static_cast<float>(index));
    button->SetSize(EntryWidth, EntryHeight);
    // The name is the caption as it is, never a pattern.
    button->SetCaption(profile->name, FontTrebuchetMSBold10);
    button->SetTextColor(EntryColor);
    // A list rebuilt while the dialog is open misses the last SetControlsTakeMouse call, so a new
    // entry works out its state itself.
    button->receivesMouse = buttonsEnabled && shown;
    AddChild(button);
    // Both arrays must grow together; OnClick and OnDraw use one index for the two.
    profileButtons.Add(button);
    listedProfiles.Add(profile);
}

void ProfilesDialog::UpdateButtons()
{
    const int count = profileButtons.GetCount();
    // New stops at MaxProfiles, and Delete needs at least two entries, so the button cannot be
    // used to remove the last profile.
    newButton->SetDisabled(count >= MaxProfiles);
    deleteButton->SetDisabled(count <= 1);
}

// Does nothing when the selection is already current, so neither a save nor a listener call
// happens then.
void ProfilesDialog::ApplySelection()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app || selectedProfile == app->currentProfile)
        return;
    // The order matters: the profiles are saved and the listener warned while the old profile is
    // still current, and the second call comes when the new one is in place.
    app->SavePlayerProfiles();
    if (switchListener)
        switchListener->OnProfileSwitching();
    app->SetCurrentProfile(selectedProfile);
    if (switchListener)
        switchListener->OnProfileSwitched();
    // Puts the dialog back on top after the listener has run, whatever that added in front of it.
    if (parent)
        parent->BringToFront(this);
}

void ProfilesDialog::CreateProfile()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app)
        return;
    bool added = false;
    // Either way the selection moves to the profile with that name; added tells whether it is new.
    selectedProfile = app->FindOrAddProfile(nameDialog->GetText(), &added);
    // A new profile is made current and both dialogs close. An existing one is merely selected,
    // and the switch waits until the message below is confirmed.
    if (added) {
        ApplySelection();
        nameDialog->Hide();
        Hide();
        return;
    }
    nameDialog->Hide();
    if (!alreadyExistsDialog) {
        alreadyExistsDialog = new MessageDialog(this, AlreadyExistsOkId);
        alreadyExistsDialog->SetText(LocalizedText::Get("Profiles.AlreadyExistsMessage"));
    }
    alreadyExistsDialog->Show();
}

// Keeps the selection near the deleted entry. With three profiles, deleting index 2 leaves two, so
// the index drops to 1; deleting index 0 keeps 0, which is now the following profile.
void ProfilesDialog::DeleteSelected()
{
    MyGameApp* app = MyGameApp::Instance;
    int index = listedProfiles.IndexOf(selectedProfile);
    if (index < 0)
        index = 0;
    if (app && selectedProfile)
        app->DeleteProfile(selectedProfile);
    // The pointer must not be used after the deletion, so it is cleared before the list is rebuilt
    // and chosen again from the new entries.
    selectedProfile = nullptr;
    RebuildList();
    if (index >= listedProfiles.GetCount())
        index = listedProfiles.GetCount() - 1;
    // With an empty list the index is -1 and the selection stays null.
    if (index >= 0)
        selectedProfile = listedProfiles[index];
    // The neighbour becomes current right away, without waiting for OK.
    ApplySelection();
    confirmDeleteDialog->Hide();
    FocusBack(*this);
}

void ProfilesDialog::OnClick(int id)
{
    // This also holds back the sub-dialogs' buttons once the profiles dialog is no longer shown.
    if (!shown)
        return;
    switch (id) {
    case NewId: nameDialog->Show(); break;
    case DeleteId: confirmDeleteDialog->Show(); break;
    case OkId:
        ApplySelection();
        Hide();
        break;
    case NameYesId: CreateProfile(); break;
    case NameNoId:
        nameDialog->Hide();
        // The sub-dialog had the keyboard; without this, Enter would not reach the profiles dialog
        // again.
        FocusBack(*this);
        break;
    case DeleteYesId: DeleteSelected(); break;
    case DeleteNoId:
        confirmDeleteDialog->Hide();
        FocusBack(*this);
        break;
    case AlreadyExistsOkId:
        // Here the existing profile found by CreateProfile becomes the current one.
        ApplySelection();
        alreadyExistsDialog->Hide();
        Hide();
        break;
    default:
        // The range test keeps the index valid: with three entries, FirstEntryId + 2 is the last
        // id accepted.
        if (id >= FirstEntryId && id - FirstEntryId < listedProfiles.GetCount())
            selectedProfile = listedProfiles[id - FirstEntryId];
        break;
    }
}

// Enter works like a click on OK; Escape has no effect here.
void ProfilesDialog::OnKeyDown(int virtualKey)
{
    if (shown && virtualKey == VK_RETURN && !okButton->disabled)
        okButton->Click();
}

void ProfilesDialog::OnUpdate(float dt)
{
    if (!UpdatePopup(dt, MyGameApp::Instance))
        return;
    const float alpha = MinFloat(phase, 1);
    const float scale = PopupScale(phase);
    const Vector2 centre = panelRect.GetCenter();
    for (PushButton* button : AllButtons()) {
        button->alpha = alpha;
        // The pivot is the panel's centre relative to the button. With the centre at x 507 and an
        // entry at x 319 it is 188, so the buttons shrink with the panel.
        button->SetScale(scale, Vector2(centre.x - button->rect.x, centre.y - button->rect.y));
    }
}

void ProfilesDialog::OnDraw(Canvas& canvas)
{
    const float alpha = MinFloat(phase, 1);
    FillBlack(canvas, Rect(0, 0, ScreenWidth, ScreenHeight), Scaled(alpha, DimAlpha));
    const Vector2 centre = panelRect.GetCenter();
    const float scale = PopupScale(phase);
    canvas.PushState();
    canvas.ScaleAbout(scale, scale, centre.x, centre.y);
    const Color32 white(255, 255, 255, Scaled(alpha, 255));
    canvas.DrawImageColored(ResMainMenuScreen.profilesDialog, panelRect.x - 22, panelRect.y - 39, white);
    if (Bitmap* caption = ResMainMenuScreen.profilesCaption) {
        const float x = panelRect.x + panelRect.width / 2 - static_cast<float>(caption->GetWidth() / 2);
        canvas.DrawImageColored(caption, x, panelRect.y + 13, white);
    }
    // The highlights are drawn here and not by the entry buttons, which carry just the names.
    // Being selected wins over being hovered.
    for (int i = 0; i < profileButtons.GetCount(); ++i) {
        const PushButton& entry = *profileButtons[i];
        Bitmap* highlight = nullptr;
        if (listedProfiles[i] == selectedProfile)
            highlight = ResMainMenuScreen.profileSelected;
        else if (entry.hovered)
            highlight = ResMainMenuScreen.profileOver;
        canvas.DrawImageColored(highlight, entry.rect.x, entry.rect.y, white);
    }
    // Ends the scaling before the buttons draw, as they apply the scale given in OnUpdate
    // themselves.
    canvas.PopState();
}

void ProfilesDialog::DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right)
{
    // Matches the darkening in OnDraw, so the borders fade together with the screen.
    const int alpha = Scaled(MinFloat(phase, 1), DimAlpha);
    FillBlack(canvas, Rect(left), alpha);
    FillBlack(canvas, Rect(right), alpha);
}
