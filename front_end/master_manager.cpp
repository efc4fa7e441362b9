#include "front_end/master_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

engine::Ref<MasterManager> MasterManager::instance;

void MasterManager::OnCreate() {
  if (instance) {
    GetWorld().Remove(*this);
    return;
  }
  instance = this;
  GetWorld().KeepAcrossScenes(Object());
}
