#pragma once
// A member of the player's tribe: it lives in a home, is sent to work, is carried by the player
// and hears the level's events while it is on the level.

#include "Engine/foundation/WString.h"
#include "Game/creatures/Creature.h"
#include "Game/level/LevelEventListener.h"

class Building;
class CollectableResources;

class Human : public Creature, public LevelEventListener {
public:
    // Status kinds the level itself gives and asks about.
    static constexpr int32_t StatusStrike = 3;
    static constexpr int32_t StatusHomeless = 19;

    // gender 0 male, any other value female; home may be null.
    Human(const WString& name, int gender, Building* home);

    // Joins the level's humans and its event listeners; leaving undoes both.
    void Register() override;
    void Unregister() override;

    // Queues one idle step of the task; the planner's own steps come with the human's jobs.
    void PlanTask(int32_t kind, Building* target) override;

    // A record of the kind with its time and blocking flag joins the status list. What a
    // status sets off when it comes or goes arrives with the human's needs and wishes.
    void AddStatus(int32_t kind);
    // byTime: the status ran out; silent: cancelled without consequences. The first record of
    // the kind leaves the list; nothing happens when there is none.
    void RemoveStatus(int32_t kind, bool byTime, bool silent);
    void SetCanWish(bool on) { canWish = on; }
    // Its topmost step without a group belongs to task 0, 3, 7, 8 or 9: it has no work that
    // keeps it.
    bool IsFreeForWork() const;

    // Puts the human on a usable cell in front of its home, or near the footprint's middle
    // when there is none; nothing without a home on the level's grid.
    void PlaceAtHome();
    // A newcomer settling in: placed at its home the same way while humans do not walk yet.
    void WalkToHome();
    void ArriveAtLevel(float waitTime);

    int gender = 0;
    // 0 none, 1 fireman, 2 builder, 3 woodcutter, 4 food gatherer, 5 swineherd, 6 cleaner,
    // 7 farmer.
    int profession = 0;
    // Null while homeless.
    Building* home = nullptr;
    bool canWish = true;
    // The wish just met (0 bath, 1 theatre, 2 bar, 3 dino, 4 food), read with the WishWasMet
    // event; -1 none.
    int32_t metWishKind = -1;
    // The pile it is sent to collect; the pile clears it when it lets go.
    CollectableResources* collectingPile = nullptr;
    // The work building to go back to once the pile is fetched.
    Building* returnWorkplace = nullptr;
};
