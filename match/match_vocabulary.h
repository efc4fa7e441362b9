#pragma once
// The match's vocabulary: the physics layers, the scene names, the named nodes that the match looks
// up on characters and arenas, and the match camera's offset. The content builds its templates and
// scenes with these names; the match finds its pieces by them. Nothing here knows how either is made.

#include "engine/core/math.h"

// The game's physics layers. What collides with what is in assets/Physics/collision_matrix.json,
// which names the layers as LayerNames below gives them.
struct Layers {
  static constexpr int kDefault = 0;
  static constexpr int kCharacter = 8;   // every character's collision sphere
  static constexpr int kSafeFloor = 9;   // the floor the lava probe stands on
  static constexpr int kFireball = 10;
  static constexpr int kObstacle = 11;   // blocks a bot's line of sight
  static constexpr int kPickup = 12;
  static constexpr int kLavaProbe = 13;  // a character's lava probe
  static constexpr int kKill = 14;       // touching it kills a character
  static constexpr int kBoundary = 15;
  static constexpr int kDodgeBlock = 16;  // tested ahead of a dodging bot
  static constexpr int kGameOverModel = 18;  // the game-over screen's model, drawn by its own camera
};

// A layer's name in the data files, and its number.
struct LayerName {
  const char* name;
  int layer;
};
inline constexpr LayerName kLayerNames[] = {
    {"Default", Layers::kDefault},     {"Character", Layers::kCharacter}, {"SafeFloor", Layers::kSafeFloor},
    {"Fireball", Layers::kFireball},   {"Obstacle", Layers::kObstacle},   {"Pickup", Layers::kPickup},
    {"LavaProbe", Layers::kLavaProbe}, {"Kill", Layers::kKill},           {"Boundary", Layers::kBoundary},
    {"DodgeBlock", Layers::kDodgeBlock}, {"GameOverModel", Layers::kGameOverModel},
};

// The pairs of layers the match relies on meeting, whatever else the collision matrix says: the
// content refuses a matrix that keeps any of them apart (a match would play on with nobody hit).
struct MeetingLayers {
  int a;
  int b;
  const char* why;  // ends the refusal: "Character and Fireball must meet: <why>"
};
inline constexpr MeetingLayers kMeetingLayers[] = {
    {Layers::kCharacter, Layers::kFireball, "fireballs hit characters"},
    {Layers::kFireball, Layers::kObstacle, "obstacles stop fireballs"},
    {Layers::kFireball, Layers::kBoundary, "the boundary stops fireballs"},
    {Layers::kCharacter, Layers::kCharacter, "characters push each other"},
    {Layers::kCharacter, Layers::kObstacle, "obstacles block characters"},
    {Layers::kCharacter, Layers::kBoundary, "the boundary keeps characters in"},
    {Layers::kCharacter, Layers::kKill, "the trap's vents kill"},
    {Layers::kCharacter, Layers::kPickup, "characters take the pick-up"},
    {Layers::kLavaProbe, Layers::kSafeFloor, "the lava probe knows the safe floor"},
};

struct SceneNames {
  static constexpr const char* kMaster = "MasterScene";
  static constexpr const char* kMainMenu = "MainMenuScene";
  static constexpr const char* kGameScene = "GameScene";              // map 0
  static constexpr const char* kGameSceneNewMap = "GameSceneNewMap";  // map 1
};

// Named nodes of a match character's template (found with GameObject::FindInHierarchy).
struct CharacterNodes {
  static constexpr const char* kModel = "model";
  static constexpr const char* kShadow = "shadow";
  static constexpr const char* kHudPivot = "hudPivot";
  static constexpr const char* kHudPositionReference = "hudPositionReference";
  static constexpr const char* kProjectileSpawner = "projectileSpawner";
  static constexpr const char* kRightHandSlot = "rightHandSlot";
  static constexpr const char* kRightStepPlaceholder = "rightStepPlaceholder";
  static constexpr const char* kLeftStepPlaceholder = "leftStepPlaceholder";
  static constexpr const char* kAvatarSword = "avatarSword";
  static constexpr const char* kAvatarAura = "avatarAura";
  static constexpr const char* kLavaChecker = "lavaChecker";
  static constexpr const char* kShield = "shield";
  static constexpr const char* kShieldStopEffect = "shieldStopEffect";
  static constexpr const char* kBurnEffects = "burnEffects";    // children: particle systems
  static constexpr const char* kDeathEffects = "deathEffects";  // children: particle systems
  static constexpr const char* kSpawnPortal = "spawnPortal";
  // The hand node of a display model (menu turntable, game-over screen).
  static constexpr const char* kDisplayHand = "Dummy Prop Right";
};

// Named nodes of an arena scene.
struct ArenaNodes {
  static constexpr const char* kMainCamera = "Main Camera";
  static constexpr const char* kGameOverCamera = "Game Over Camera";
  static constexpr const char* kGameOverCharacterContainer = "Game Over Character Container";
  static constexpr const char* kSpawnPoints = "Spawn Points";  // children: the starting transforms
  static constexpr const char* kEnemyContainer = "Enemy Container";
  static constexpr const char* kEffectContainer = "Effect Container";
  static constexpr const char* kTrap = "Trap";
  static constexpr const char* kTrapEffect = "Trap Effect";
  static constexpr const char* kTrapContainer = "Trap Container";
  static constexpr const char* kAvatarPowerup = "Avatar Powerup";
  // Under the pick-up: what shows while it can be taken, and while it recharges.
  static constexpr const char* kActiveObject = "Active Object";
  static constexpr const char* kDeactiveObject = "Deactive Object";
  static constexpr const char* kLava = "Lava";
  static constexpr const char* kLavaTile = "Lava Tile";  // under Lava, each tile the match colours
  static constexpr const char* kSafeFloor = "Safe Floor";
  static constexpr const char* kBoundary = "Boundary";
  static constexpr const char* kDodgeBlocks = "Dodge Blocks";
  static constexpr const char* kObstacles = "Obstacles";
};

// The match camera: where it stands relative to what it follows, and its starting view.
struct MatchCamera {
  static constexpr engine::Vec3 Offset() { return {0.0f, 26.0f, -14.354f}; }
  static constexpr float kFieldOfView = 20.0f;
};
