#pragma once
// UIManager: the main menu's controller. It registers itself in `instance` when the menu scene is
// made and sets `isLoaded` once the menu is ready to be shown, which the loading overlay waits for.
// (The catalogue, the account header and the menu's panels join it with the main menu.)

#include "engine/core/component.h"
#include "engine/core/ref.h"

class UIManager : public engine::Component {
 public:
  static engine::Ref<UIManager> instance;

  bool isLoaded = false;

  void OnCreate() override;
  void OnRemove() override;
};
