/*
 * Evaluates a running goal each frame and passes the result on to the map, the panel and the goals
 * chained to it. Update compares a fresh IsCompleted answer with the stored one; a difference
 * starts followers or plays the reopen sound, and the highlight is refreshed either way. The other
 * helpers serve the derived kinds with remaining-count texts, icons flown to the widget and
 * blinking targets, and they do nothing where the level, HUD or widget they need is absent.
 */
#include "Game/goals/Goal.h"

#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/TextEncoding.h"
#include "Game/app/Formatting.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/ValueParsing.h"
#include "Game/goals/GoalIndex.h"
#include "Game/buildings/Building.h"
#include "Game/level/LevelEntity.h"
#include "Game/level/LevelScreen.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/ui/hud/GoalWidget.h"
#include "Game/ui/hud/Hud.h"

#include <algorithm>
#include <climits>

namespace {

// Reopening makes no sound while the level is this young: its goals settle in the first frames.
constexpr float QuietStartTime = 1.0f;

bool NameIs(const WString& name, const char16_t* expected)
{
    return name.CompareNoCase(expected) == 0;
}

}  // namespace

Goal::Goal(LevelScreen* level, int kind) : kind(kind), level(level) {}

Goal::~Goal() = default;

// Fields carry no tags, so Load must read them in this order and width; a field added on one side
// alone shifts everything after it, including what a derived kind writes.
void Goal::Save(GameStateDump& dump)
{
    dump.WriteWString(title);
    dump.WriteWString(shortTitle);
    dump.WriteUInt8(invisible ? 1 : 0);
    dump.WriteString(id);
    dump.WriteUInt8(hideWhenCompleted ? 1 : 0);
    dump.WriteUInt8(started ? 1 : 0);
    dump.WriteUInt8(stopped ? 1 : 0);
    dump.WriteInt32(state);
    dump.WriteUInt8(triggerStyle ? 1 : 0);
    dump.WriteString(startsAfterGoalId);
    dump.WriteUInt8(dontAutoStart ? 1 : 0);
    dump.WriteUInt8(completed ? 1 : 0);
    dump.WriteUInt8(highlightOn ? 1 : 0);
}

void Goal::Load(GameStateDump& dump)
{
    title = dump.ReadWString();
    shortTitle = dump.ReadWString();
    invisible = dump.ReadUInt8() != 0;
    id = dump.ReadString();
    hideWhenCompleted = dump.ReadUInt8() != 0;
    started = dump.ReadUInt8() != 0;
    stopped = dump.ReadUInt8() != 0;
    state = dump.ReadInt32();
    triggerStyle = dump.ReadUInt8() != 0;
    startsAfterGoalId = dump.ReadString();
    dontAutoStart = dump.ReadUInt8() != 0;
    completed = dump.ReadUInt8() != 0;
    highlightOn = dump.ReadUInt8() != 0;
}

WString Goal::GetDescription()
{
    return WString();
}

WString Goal::GetHudText()
{
    return shortTitle.IsEmpty() ? title : shortTitle;
}

GoalWidget* Goal::CreateHudWidget()
{
    widget = new GoalWidget(this);
    widget->text = GetHudText();
    return widget;
}

void Goal::Start()
{
    started = true;
}

void Goal::Stop()
{
    // started stays set, so StartChainedGoals does not start a stopped goal again.
    stopped = true;
}

void Goal::ReadXmlAttribute(const WString& name, const WString& value)
{
    // Titles are looked up as localization keys, while ids are only narrowed. A name that matches
    // nothing here is ignored.
    if (NameIs(name, u"title"))
        title = LocalizedText::Get(value);
    else if (NameIs(name, u"shortTitle"))
        shortTitle = LocalizedText::Get(value);
    else if (NameIs(name, u"id"))
        id = NarrowWString(value);
    else if (NameIs(name, u"triggerStyle"))
        triggerStyle = ValueToBool(value);
    else if (NameIs(name, u"hideWhenCompleted"))
        hideWhenCompleted = ValueToBool(value);
    else if (NameIs(name, u"startsAfterGoalId"))
        startsAfterGoalId = NarrowWString(value);
    else if (NameIs(name, u"dontAutoStart"))
        dontAutoStart = ValueToBool(value);
    else if (NameIs(name, u"invisible"))
        invisible = ValueToBool(value);
}

void Goal::Update(float /*dt*/)
{
    // A goal that is not running keeps its last result. This also turns CompletedNow into Complete
    // one frame after a trigger-style goal has stopped itself.
    if (!started || stopped) {
        state = completed ? Complete : Open;
        return;
    }
    const bool now = IsCompleted();
    if (now == completed) {
        // state still holds last frame's value here, but IsDone answers the same: CompletedNow
        // counts as done like Complete, and Reopened as open like Open.
        UpdateHighlight();
        state = completed ? Complete : Open;
        return;
    }
    completed = now;
    if (now) {
        // Once stopped, later updates return early without asking IsCompleted, so the goal cannot
        // reopen. Stop is virtual: an event goal also leaves the listener list here.
        if (triggerStyle)
            Stop();
        StartChainedGoals();
        // Set before UpdateHighlight runs, because HighlightBuildings asks IsDone, which reads
        // state; buildings then stop blinking in this same frame.
        state = CompletedNow;
    } else {
        state = Reopened;
        PlayReopenSound();
    }
    // The changed state stays for this frame.
    UpdateHighlight();
}

Goal* Goal::FindById(const Array<Goal*>& goals, const String& id)
{
    for (Goal* goal : goals)
        if (goal->id.CompareNoCase(id) == 0)
            return goal;
    return nullptr;
}

void Goal::StartChainedGoals()
{
    // An empty id is started after by nobody.
    if (!level || id.IsEmpty() || id.CStr()[0] == 0)
        return;
    // By index: a long chain that completes in one frame costs the length of the chain.
    std::optional<GoalIndex> spare;
    for (Goal* other : GoalIndex::Of(*level, spare).FollowersOf(id)) {
        // A goal that reopens and completes again comes through here again, and the started test
        // skips the followers it has already started.
        if (other != this && !other->started)
            other->Start();
    }
}

void Goal::PlayReopenSound()
{
    if (invisible || !level || level->secondClock <= QuietStartTime)
        return;
    if (MyGameApp::Instance)
        MyGameApp::Instance->PlaySound(SndGoalUnchecked);
}

void Goal::UpdateHighlight()
{
    // A trigger-style goal has just been stopped when it gets here on completion, so it takes the
    // second branch and its targets are cleared once.
    if (!invisible && started && !stopped) {
        highlightOn = true;
        HighlightTargets(widgetPressed);
    } else if (highlightOn) {
        highlightOn = false;
        HighlightTargets(false);
    }
}

WString Goal::DescribeRemaining(int target, int progress) const
{
    // Null asks about any goal's icon. A kind may pass progress that lags behind its real count,
    // so a done goal can keep counting down until the icons land.
    if (IsDone() && !IsGoalIconFlying(nullptr))
        return WString();
    return RemainingText(target, progress);
}

WString Goal::RemainingText(int target, int progress) const
{
    // Target 5 with progress 2 shows 3, while a target of 1 shows nothing. Past this test the
    // remainder is at least 1; target 2147483647 with progress -1 gives 2147483648, which is cut
    // to 2147483647.
    if (target <= 1 || progress >= target)
        return WString();
    // Map values may be anything: the difference is taken wide and shown at most as an int.
    const int64_t remaining = std::min<int64_t>(int64_t(target) - progress, INT_MAX);
    const WString amount = FormatGroupedInt(static_cast<int>(remaining), true);
    return FillPlaceholder(LocalizedText::Get("Hud.Goal.Remain"), amount, "Hud.Goal.Remain");
}

WString Goal::FormatCountText(const char16_t* pattern, int count, const WString& text)
{
    // A localized text is an argument here, never the format.
    char16_t buffer[512];
    // The pattern must take the int first and the text second. A negative result counts as
    // failure, and the buffer is then not used.
    if (FormatWideString(buffer, 512, pattern, count, text.CStr()) < 0)
        return WString();
    return WString(buffer);
}

void Goal::FlyIconToWidget(float mapX, float mapY)
{
    if (!widget || !level || !level->hud)
        return;
    // The icon aims at the widget's place in the panel: slot 0 is IconTargetX itself, slot 2 lies
    // two steps further.
    level->hud->FlyGoalIcon(mapX, mapY, Hud::IconTargetX + Hud::IconTargetStep * static_cast<float>(widget->slot),
                            Hud::IconTargetY, this);
}

bool Goal::NameMatches(const String& filter, const String& name)
{
    return filter.IsEmpty() || filter.CompareNoCase(name) == 0;
}

bool Goal::IsGoalIconFlying(const Goal* goal) const
{
    return level && level->hud && level->hud->IsGoalIconFlying(goal);
}

void Goal::FlashProgress(int32_t& shown, int32_t reached, bool anyIcon)
{
    // With shown 1 and reached 3, nothing changes while an icon flies; then shown jumps to 3 with
    // a single burst, and later calls return here. A reached of -1 never triggers it from a shown
    // of 0.
    if (shown >= reached || IsGoalIconFlying(anyIcon ? nullptr : this))
        return;
    shown = reached;
    StartWidgetBurst();
}

void Goal::StartWidgetBurst()
{
    if (widget && widget->progressEmitter)
        widget->progressEmitter->Start();
}

void Goal::ShowAsTarget(LevelEntity& candidate, bool target, bool pressed)
{
    // This runs every frame, so SetBlinking is called just when blinking is off or its mode
    // differs from pressed.
    if (target && (!candidate.blinking || candidate.continuous != pressed))
        candidate.SetBlinking(true, pressed);
    else if (!target && candidate.blinking)
        candidate.SetBlinking(false, false);
}

void Goal::HighlightBuildings(bool pressed, const std::function<bool(Building&)>& filter,
                              const std::function<bool(Building&, int)>& isTarget)
{
    if (!level)
        return;
    for (Building* building : level->buildingArray) {
        // A building that fails the filter is left untouched, even if it is blinking. Conditions
        // that can change while the goal runs therefore belong in isTarget, which lets
        // ShowAsTarget switch the blinking off.
        if (!filter(*building))
            continue;
        int action = 0;
        const bool available = building->GetActionFor(action, nullptr);
        // isTarget is asked last, and not at all for a done goal. While pressed, it also judges
        // buildings whose action is unavailable, so it must cope with action still being 0.
        ShowAsTarget(*building, !IsDone() && (available || pressed) && isTarget(*building, action), pressed);
    }
}
