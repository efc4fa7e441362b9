#pragma once
// PlayerControls: the gamepad actions of a match, the action set "PlayerControls" built from the
// packaged description "Input/PlayerControls.json" through the world's InputActionSystem. Its one
// map, "Default", holds Fireball (the right trigger), Move (the inverted left stick) and Talent1 to
// Talent3 (West, South, East). The map and the five actions are looked up once, when the set is
// built, so a description without one of them fails there and not at the first press; they stay
// valid until Dispose. The Joystick adds handlers of its own to the actions; a Receiver, for a
// listener that wants every event of all five, is installed with SetReceiver.

#include <memory>
#include <utility>
#include <vector>

#include "engine/input/action_set.h"

namespace engine {
class World;
}

class PlayerControls {
 public:
  static constexpr const char* kResource = "Input/PlayerControls.json";

  // Told of the started, performed and cancelled events of the map's actions, one operation each.
  class Receiver {
   public:
    virtual ~Receiver() = default;
    virtual void OnFireball(const engine::ActionContext& context) = 0;
    virtual void OnMove(const engine::ActionContext& context) = 0;
    virtual void OnTalent1(const engine::ActionContext& context) = 0;
    virtual void OnTalent2(const engine::ActionContext& context) = 0;
    virtual void OnTalent3(const engine::ActionContext& context) = 0;
  };

  // A missing or faulty description, or one without the map or one of the five actions, throws
  // engine::AuthoringError.
  explicit PlayerControls(engine::World& world);
  PlayerControls(const PlayerControls&) = delete;
  PlayerControls& operator=(const PlayerControls&) = delete;
  ~PlayerControls();

  // The map "Default" and its actions; not to be asked for after Dispose.
  engine::ActionMap& Default() const { return *default_; }
  engine::InputAction& Fireball() const { return *fireball_; }
  engine::InputAction& Move() const { return *move_; }
  engine::InputAction& Talent1() const { return *talent1_; }
  engine::InputAction& Talent2() const { return *talent2_; }
  engine::InputAction& Talent3() const { return *talent3_; }

  // Takes the installed receiver's handlers off the five actions, then installs `receiver` (none:
  // nothing) on their started, performed and cancelled events.
  void SetReceiver(Receiver* receiver);
  Receiver* InstalledReceiver() const { return receiver_; }

  // Destroys the set and forgets the receiver.
  void Dispose();

  // The set itself, for what the map does not do (enabling every map, a binding mask, a device
  // list); none after Dispose. Read-only outside this class.
  std::unique_ptr<engine::ActionSet> asset;

 private:
  engine::ActionMap* default_ = nullptr;
  engine::InputAction* fireball_ = nullptr;
  engine::InputAction* move_ = nullptr;
  engine::InputAction* talent1_ = nullptr;
  engine::InputAction* talent2_ = nullptr;
  engine::InputAction* talent3_ = nullptr;
  Receiver* receiver_ = nullptr;
  // What SetReceiver added, so that the next call takes exactly those off again.
  std::vector<std::pair<engine::InputAction*, engine::ActionHandlerId>> receiverHandlers_;
};
