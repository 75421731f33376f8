#pragma once
// A member of the player's tribe: it lives in a home, is sent to work, is carried by the player
// and hears the level's events while it is on the level.

#include "Engine/foundation/WString.h"
#include "Game/creatures/Creature.h"
#include "Game/level/LevelEventListener.h"

class Building;

class Human : public Creature, public LevelEventListener {
public:
    // gender 0 male, any other value female; home may be null.
    Human(const WString& name, int gender, Building* home);

    // Joins the level's humans and its event listeners; leaving undoes both.
    void Register() override;
    void Unregister() override;

    void PlanTask(int32_t kind, Building* target) override;

    int gender = 0;
    // 0 none, 1 fireman, 2 builder, 3 woodcutter, 4 food gatherer, 5 swineherd, 6 cleaner,
    // 7 farmer.
    int profession = 0;
    // Null while homeless.
    Building* home = nullptr;
    // The wish just met (0 bath, 1 theatre, 2 bar, 3 dino, 4 food), read with the WishWasMet
    // event; -1 none.
    int32_t metWishKind = -1;
};
