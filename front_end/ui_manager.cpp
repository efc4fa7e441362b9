#include "front_end/ui_manager.h"

engine::Ref<UIManager> UIManager::instance;

void UIManager::OnCreate() { instance = this; }

void UIManager::OnRemove() {
  if (instance.Get() == this) instance = nullptr;
}
