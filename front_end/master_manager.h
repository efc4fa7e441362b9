#pragma once
// MasterManager: the start-up object's scene controller. It lives for the whole run, keeps the first
// instance and removes a later duplicate. Created, it loads the settings record, the player record
// and the language table; it knows which arena map the match runs in.
// (The scene changes behind the loading overlay join it with the start-up flow.)

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"

class MasterManager : public engine::Component {
 public:
  static engine::Ref<MasterManager> instance;

  // The arena of the current or next match: 0 "GameScene", 1 "GameSceneNewMap".
  int32_t activeMapId = 0;

  // The start-up step; SaveLoadManager and LanguageManager are on the same object before it.
  void OnCreate() override;
};
