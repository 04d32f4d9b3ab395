/*
 * Gives the overridable operations neutral defaults, so a kind overrides only what it needs:
 * clicks are not taken, steps and drawing do nothing, and hunting is allowed.
 */
#include "model/Entity.h"

namespace Process {

bool Entity::onClick(TreeGameState&, const vec2&, bool) {
    return false;
}

void Entity::update(TreeGameState&) {}

void Entity::render(const DrawState&, ImDrawList*) {}

void Entity::idleHook() {}

void Entity::setPosition(TreeGameState&, const vec2&) {}

void Entity::setHunter(TreeGameState&, EntityType, uint64_t) {}

void Entity::releaseTarget(TreeGameState&, EntityType, uint64_t) {}

bool Entity::canBeHunted(TreeGameState&) {
    return true;
}

} // namespace Process
