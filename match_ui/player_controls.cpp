#include "match_ui/player_controls.h"

#include "engine/core/world.h"
#include "engine/input/input_action_system.h"

PlayerControls::PlayerControls(engine::World& world)
    : asset(world.System<engine::InputActionSystem>().Load(kResource)) {
  default_ = &asset->FindMap("Default");
  fireball_ = &default_->FindAction("Fireball");
  move_ = &default_->FindAction("Move");
  talent1_ = &default_->FindAction("Talent1");
  talent2_ = &default_->FindAction("Talent2");
  talent3_ = &default_->FindAction("Talent3");
}

PlayerControls::~PlayerControls() = default;

void PlayerControls::Dispose() {
  receiverHandlers_.clear();
  receiver_ = nullptr;
  default_ = nullptr;
  fireball_ = move_ = talent1_ = talent2_ = talent3_ = nullptr;
  asset.reset();
}

void PlayerControls::SetReceiver(Receiver* receiver) {
  for (const auto& [action, id] : receiverHandlers_) action->RemoveHandler(id);
  receiverHandlers_.clear();
  receiver_ = receiver;
  if (!receiver) return;
  struct Slot {
    engine::InputAction* action;
    void (Receiver::*call)(const engine::ActionContext&);
  };
  const Slot slots[] = {
      {fireball_, &Receiver::OnFireball}, {move_, &Receiver::OnMove},       {talent1_, &Receiver::OnTalent1},
      {talent2_, &Receiver::OnTalent2},   {talent3_, &Receiver::OnTalent3},
  };
  for (const Slot& slot : slots) {
    const auto call = [receiver, to = slot.call](const engine::ActionContext& context) {
      (receiver->*to)(context);
    };
    receiverHandlers_.emplace_back(slot.action, slot.action->OnStarted(call));
    receiverHandlers_.emplace_back(slot.action, slot.action->OnPerformed(call));
    receiverHandlers_.emplace_back(slot.action, slot.action->OnCancelled(call));
  }
}
