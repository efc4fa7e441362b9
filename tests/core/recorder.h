#pragma once
// A component that writes every handler call into a shared journal, for checking the frame order.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace test {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
 public:
  Recorder(Journal& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnPhysicsStep() override { Note("step"); }
  void OnFrame() override {
    Note("frame");
    if (onFrame) onFrame();
  }
  void OnLateFrame() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnRemove() override { Note("remove"); }

  std::function<void()> onFrame;

 private:
  void Note(const char* what) { journal_.push_back(tag_ + ":" + what); }
  Journal& journal_;
  std::string tag_;
};

// Journal entries that start with `tag:`, without the tag. Physics steps are left out unless asked
// for: whether a frame holds one depends only on how game time falls on the 0.02 s grid.
inline Journal Only(const Journal& journal, const std::string& tag, bool withSteps = false) {
  Journal out;
  for (const auto& e : journal) {
    if (e.rfind(tag + ":", 0) != 0) continue;
    std::string what = e.substr(tag.size() + 1);
    if (withSteps || what != "step") out.push_back(what);
  }
  return out;
}

}  // namespace test
