#pragma once
// The main menu's player list: every profile as a clickable line, the selected one
// highlighted, with New (asks for a name), Delete (asks first) and OK. The selection becomes the
// application's current profile on OK, after a new profile is made and after a deletion; the
// main menu hears of each switch so that it can move its background level to the new player.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Rect.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Game/ui/controls/DialogPopup.h"
#include "Game/app/SideBorderPainter.h"

class MessageDialog;
class PlayerProfile;
class PushButton;
class TextInputDialog;

// Told around a switch of the current profile: before it (the background level closes, saved)
// and after it (the welcome line and the background level follow the new player).
class ProfileSwitchListener {
public:
    virtual ~ProfileSwitchListener() = default;
    virtual void OnProfileSwitching() {}
    virtual void OnProfileSwitched() {}
};

class ProfilesDialog : public DialogPopup, public ButtonListener, public SideBorderPainter {
    ZV_DECLARE_CLASS(ProfilesDialog)

public:
    static constexpr int NewId = 1;
    static constexpr int DeleteId = 2;
    static constexpr int OkId = 3;
    static constexpr int NameYesId = 4;
    static constexpr int NameNoId = 5;
    static constexpr int DeleteYesId = 6;
    static constexpr int DeleteNoId = 7;
    static constexpr int AlreadyExistsOkId = 8;
    static constexpr int FirstEntryId = 9;
    // New is disabled from this many profiles on.
    static constexpr int MaxProfiles = 6;

    explicit ProfilesDialog(ProfileSwitchListener* switchListener = nullptr);
    ~ProfilesDialog() override;

    void Show();
    void Hide();
    void SetSelectedProfile(PlayerProfile* profile) { selectedProfile = profile; }

    void OnAttached() override;
    void OnDetached() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    // Enter clicks OK while it is enabled; Escape does nothing here.
    void OnKeyDown(int virtualKey) override;
    using ButtonListener::OnClick;
    void OnClick(int id) override;
    void DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right) override;

    PlayerProfile* GetSelectedProfile() const { return selectedProfile; }
    PushButton* GetNewButton() const { return newButton; }
    PushButton* GetDeleteButton() const { return deleteButton; }
    PushButton* GetOkButton() const { return okButton; }
    TextInputDialog* GetNameDialog() const { return nameDialog; }
    MessageDialog* GetConfirmDeleteDialog() const { return confirmDeleteDialog; }
    MessageDialog* GetAlreadyExistsDialog() const { return alreadyExistsDialog; }
    const Array<PushButton*>& GetProfileButtons() const { return profileButtons; }

private:
    void RebuildList();
    void AddProfileButton(PlayerProfile* profile);
    void UpdateButtons();
    // Makes the selection current when it is not already.
    void ApplySelection();
    void CreateProfile();
    void DeleteSelected();
    // The three buttons and every list entry.
    Array<PushButton*> AllButtons() const;
    void SetControlsTakeMouse(bool on) override;

    ProfileSwitchListener* switchListener;
    PushButton* newButton;
    PushButton* deleteButton;
    PushButton* okButton;
    TextInputDialog* nameDialog;
    MessageDialog* alreadyExistsDialog = nullptr;
    MessageDialog* confirmDeleteDialog;
    Array<PushButton*> profileButtons;
    Array<PlayerProfile*> listedProfiles;
    PlayerProfile* selectedProfile = nullptr;
    Rect panelRect;
};
