#include "Game/goals/Goal.h"

Goal::Goal(LevelScreen* level, int kind) : level(level), kind(kind) {}

Goal::~Goal() = default;

void Goal::Update(float /*dt*/) {}

void Goal::OnLevelAttached() {}
