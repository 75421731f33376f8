#include "Game/creatures/EnemyEmitter.h"

#include "Game/app/ValueParsing.h"
#include "Game/level/LevelScreen.h"

namespace {

constexpr int EnemyEmitterKind = 8;

} // namespace

EnemyEmitter::EnemyEmitter() : LevelEntity(EnemyEmitterKind)
{
    // Nothing of it is shown, so nothing of it is clicked.
    receivesMouse = false;
}

void EnemyEmitter::Register()
{
    LevelEntity::Register();
    if (level)
        level->enemyEmitters.Add(this);
}

void EnemyEmitter::Unregister()
{
    LevelEntity::Unregister();
    if (level)
        level->enemyEmitters.Remove(this);
}

// The schedule, the enemies' class and type and the route are read from the kept attributes
// when the emitter starts sending enemies.
void EnemyEmitter::ReadXmlAttributes(const XmlAttributeList& attributes)
{
    LevelEntity::ReadXmlAttributes(attributes);
    mapAttributes.Clear();
    for (const XmlAttribute& attribute : attributes) {
        mapAttributes.Add(attribute);
        if (attribute.name.CompareNoCase(u"position") == 0) {
            const IntPoint point = ValueToIntPoint(attribute.value);
            SetMapPosition(static_cast<float>(point.x), static_cast<float>(point.y));
        } else if (attribute.name.CompareNoCase(u"needActivate") == 0) {
            needActivate = ValueToBool(attribute.value);
        }
    }
}
