#pragma once
// An invisible map object that sends enemies into the level on its schedule.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/XmlReader.h"
#include "Game/level/LevelEntity.h"

class EnemyEmitter : public LevelEntity {
public:
    EnemyEmitter();

    // Joins the level's enemy emitters; leaving takes it out.
    void Register() override;
    void Unregister() override;

    // Keeps the map element's attributes for the schedule and the route; the name, the map
    // position and the activation wait apply now.
    void ReadXmlAttributes(const XmlAttributeList& attributes) override;
    void SetNeedActivate(bool on) { needActivate = on; }

    Array<XmlAttribute> mapAttributes;
    bool needActivate = false;
};
