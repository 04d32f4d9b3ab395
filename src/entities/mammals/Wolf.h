#pragma once
// The grey wolf: a walking hunter that hunts in packs. There is no pack object: a wolf's pack is every
// wolf within 500 of it, and the pack's size decides which prey it may take (a lone wolf takes a fox or
// a deer, a moose needs three wolves; the table is in the wolf's parameter block). Wolves walk to a
// howling wolf and howl with it; when one lunges, the wolves of its pack that face its way lunge with
// it. A lunge takes whatever prey its body reaches, one animal of each kind, paid once however many
// wolves reach it. A click makes a walking wolf lunge when prey is in sight, else howl; the eraser
// removes it.
#include "animation/Mesh.h"
#include "animation/WolfWalkAnimator.h"
#include "entities/mammals/Hunting.h"
#include "model/Entity.h"

#include <cstdint>

namespace Process {

struct TreeGameState;

class Wolf : public Entity {
  public:
    static constexpr const char* kMeshFile = "wolf.json";
    // Another wolf strictly nearer than this in x belongs to the pack.
    static constexpr float kPackRadius = 500.0f;

    Mesh mesh;
    WolfWalkAnimator animator;
    HuntState hunt;
    uint64_t targetHowlingWolf = 0;         // the howling wolf this one walks to; 0: none
    float targetHowlingWolfDistance = 0.0f; // how near it comes before it howls along
    float scale = 1.0f;                     // drawn at spawn; sizes the bounds
    bool isAutoHunting = false;             // saved and read back; nothing acts on it
    bool wasOnSteepSegment = false;

    // The kind's spawn: near the middle of the view when bought in the panel (`nearCamera`), else in the
    // walkable stretch around a wolf already there, so wolves keep together. The point and the offset
    // are not used.
    static bool Spawn(TreeGameState& state, bool nearCamera, const vec2& point, float groundOffset);
    static vec2 spawnRange(TreeGameState& state, int excluded);
    static const HuntRules& Rules();

    void update(TreeGameState& state) override;
    void render(const DrawState& state, ImDrawList* drawList) override;
    bool onClick(TreeGameState& state, const vec2& point, bool testOnly) override;
    // Put down by the player: it stands on the ground at the point's x at once.
    void setPosition(TreeGameState& state, const vec2& point) override;
    JSONValue JSONRepresentation(JSONAllocator& allocator, TreeGameState& state) const override;
    void setupFromJSON(const JSONValue& value, TreeGameState& state) override;

    // This wolf and every other wolf within the pack radius (any action).
    int packSize(TreeGameState& state) const;
    // Whether an animal the pack may take is in sight ahead.
    bool canSeePrey(TreeGameState& state) const;
    // This wolf lunges, and with it every wolf of its pack that walks or howls facing the same way.
    void startAttack(TreeGameState& state);
    // Where its bite is shown: under the nose.
    vec2 bitePoint() const;
};

} // namespace Process
