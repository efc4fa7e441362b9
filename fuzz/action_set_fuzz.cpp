// Fuzzes the input action set reader. A read either throws engine::AuthoringError naming the origin, or
// gives a set whose every action is found by its "Map/Action" path and that runs: enabled, with
// every control pushed all the way and then let go, nothing stays in progress and no value is
// other than a finite number.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/input/action_set.h"
#include "fuzz/fuzz_check.h"

using fuzz::Check;

namespace {

class FixedControls : public engine::ControlReader {
 public:
  explicit FixedControls(engine::Vec2 value) : value_(value) {}
  engine::Vec2 ReadControl(const engine::ControlPath&) const override { return value_; }

 private:
  engine::Vec2 value_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kOrigin = "Input/fuzz.json";
  std::unique_ptr<engine::ActionSet> set;
  try {
    set = engine::ActionSet::FromJson(text, kOrigin);
  } catch (const engine::AuthoringError& e) {
    fuzz::CheckNamesFile(e.what(), kOrigin);
    return 0;
  }
  Check(set != nullptr, "a read without a set or an error");
  for (size_t m = 0; m < set->MapCount(); ++m) {
    const engine::ActionMap& map = set->Map(m);
    Check(set->TryFindMap(map.Name()) == &map, "a map is not found by its name");
    for (size_t a = 0; a < map.ActionCount(); ++a) {
      engine::InputAction& action = map.Action(a);
      Check(set->TryFindAction(map.Name() + "/" + action.Name()) == &action,
            "an action is not found by its path");
    }
  }
  set->Enable();
  double time = 0.0;
  const auto finite = [](engine::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); };
  for (const engine::Vec2 push : {engine::Vec2(1.0f, 1.0f), engine::Vec2(-1.0f, 0.5f), engine::Vec2(0.0f)}) {
    set->Update(FixedControls(push), time += 0.016);
    set->ForEachAction([&](const engine::InputAction& action) {
      Check(std::isfinite(action.ReadFloat()) && finite(action.ReadVector2()), "a value that is not finite");
    });
  }
  set->ForEachAction([](const engine::InputAction& action) {
    Check(!action.IsInProgress(), "an action stays in progress with every control let go");
  });
  set->Disable();
  return 0;
}
