#pragma once
// UICharacter and UIWeapon: one catalogue item as the main menu holds it: its record, the menu's
// own instance of its model and its position in the catalogue. The menu makes every model once per
// load and then only moves, shows and hides it.

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "front_end/records/character_data.h"
#include "front_end/records/weapon_data.h"

class UICharacter {
 public:
  UICharacter(int32_t index, CharacterData data, engine::GameObject* gameobject, engine::GameObject* rightHandObject)
      : data(std::move(data)), gameObject(gameobject), rightHandObject(rightHandObject), index(index) {}

  CharacterData data;
  engine::Ref<engine::GameObject> gameObject;       // the instance of data.modelPrefab
  engine::Ref<engine::GameObject> rightHandObject;  // its "Dummy Prop Right" node, where the weapon goes
  int32_t index = 0;
};

class UIWeapon {
 public:
  UIWeapon(int32_t index, WeaponData data, engine::GameObject* gameobject)
      : data(std::move(data)), gameObject(gameobject), index(index) {}

  WeaponData data;
  engine::Ref<engine::GameObject> gameObject;  // the instance of data.prefab
  int32_t index = 0;
};
