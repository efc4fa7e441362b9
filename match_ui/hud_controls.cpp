#include "match_ui/hud_controls.h"

#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/action_set.h"
#include "engine/input/input_action_system.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/ui_rect.h"
#include "match/match_manager.h"
#include "match/player_manager.h"
#include "match_ui/controls_window.h"
#include "match_ui/gui_manager.h"

namespace {

// The mean of two diagonally opposite corners: (100, 40) and (300, 100) give (200, 70). A button
// without a rectangle counts as lying at the origin.
engine::Vec2 CentreOf(const engine::Button& button) {
  const engine::UiRect* rect = button.Rect();
  if (!rect) return engine::Vec2(0.0f);
  engine::Vec2 corners[4];
  rect->ScreenCorners(corners);
  return (corners[0] + corners[2]) * 0.5f;
}

// With no MatchManager the match counts as not over.
bool MatchOver() { return MatchManager::instance && MatchManager::instance->isGameOver; }

}  // namespace

HudControls::HudControls() = default;
HudControls::~HudControls() = default;

void HudControls::OnCreate() {
  set_ = GetWorld().System<engine::InputActionSystem>().Load(kResource);
  engine::ActionMap& map = set_->FindMap("Hud");
  map.FindAction("Pause").OnPerformed(*this, [](const engine::ActionContext&) {
    // Over the pause panel, the Controls window closes itself first.
    if (const ControlsWindow* controls = ControlsWindow::instance.Get(); controls && controls->BlocksBack())
      return;
    if (GUIManager* gui = GUIManager::instance.Get(); gui && !MatchOver()) gui->TogglePause();
  });
  map.FindAction("AutoPick").OnPerformed(*this, [](const engine::ActionContext&) {
    GUIManager* gui = GUIManager::instance.Get();
    const PlayerManager* player = PlayerManager::instance.Get();
    if (gui && player && player->talentsReady > 0 && !gui->IsPauseOpen()) gui->AutoTalentPicked();
  });
  const std::pair<const char*, engine::Vec2> moves[] = {{"NavigateUp", engine::Vec2(0.0f, 1.0f)},
                                                        {"NavigateDown", engine::Vec2(0.0f, -1.0f)},
                                                        {"NavigateLeft", engine::Vec2(-1.0f, 0.0f)},
                                                        {"NavigateRight", engine::Vec2(1.0f, 0.0f)}};
  for (const auto& [name, direction] : moves) {
    const engine::Vec2 d = direction;
    map.FindAction(name).OnPerformed(*this, [this, d](const engine::ActionContext&) { MoveFocus(d); });
  }
  // Pressed in the frame step, once every action of this frame has seen the panel still open: the
  // same South is the second talent choice, which the open pause panel holds back.
  map.FindAction("Submit").OnPerformed(*this,
                                       [this](const engine::ActionContext&) { submitPending_ = true; });
}

void HudControls::OnEnable() {
  if (set_) set_->Enable();
}

void HudControls::OnDisable() {
  if (set_) set_->Disable();
}

// OnEnable and OnDisable test the set because it is gone after this.
void HudControls::OnRemove() { set_.reset(); }

void HudControls::OnFrame() {
  if (submitPending_) {
    submitPending_ = false;
    Submit();
  }
  const engine::InputSystem* input = GetWorld().FindSystem<engine::InputSystem>();
  if (input && input->FocusLost()) {
    // The match runs on while the player is away; the open panel is what they come back to.
    GUIManager* gui = GUIManager::instance.Get();
    if (gui && !MatchOver() && !gui->IsPauseOpen()) gui->PauseForFocusLoss();
  }
}

std::vector<engine::Button*> HudControls::NavigableButtons() const {
  std::vector<engine::Button*> out;
  const GUIManager* gui = GUIManager::instance.Get();
  if (!gui || MatchOver()) return out;
  engine::GameObject* panel = nullptr;
  // An open pause panel wins even while talent picks are pending. A dead player gets no talent
  // buttons, and a panel that is inactive in the hierarchy yields an empty list.
  if (gui->IsPauseOpen()) {
    panel = gui->pausePanel.Get();
  } else if (const PlayerManager* player = PlayerManager::instance.Get();
             player && !player->isDead && player->talentsReady > 0) {
    panel = talentPanel.Get();
  }
  if (!panel || !panel->ActiveInHierarchy()) return out;
  for (engine::Button* b : panel->GetComponentsInChildren<engine::Button>()) {
    if (b->IsInteractable()) out.push_back(b);
  }
  return out;
}

void HudControls::MoveFocus(engine::Vec2 direction) {
  const std::vector<engine::Button*> buttons = NavigableButtons();
  if (buttons.empty()) return;
  engine::CanvasSystem& canvas = GetWorld().System<engine::CanvasSystem>();
  engine::Button* current = nullptr;
  for (engine::Button* b : buttons) {
    if (b == canvas.Focused() && b->HasFocus()) current = b;
  }
  // The focus may be nowhere, hidden, or on a button outside the panel in front; the press then
  // goes to the first button instead of moving.
  if (!current) {
    canvas.SetFocus(buttons.front(), true);
    return;
  }
  // The nearest centre ahead, distances along the direction counting less than those across it.
  const engine::Vec2 from = CentreOf(*current);
  engine::Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (engine::Button* b : buttons) {
    if (b == current) continue;
    const engine::Vec2 d = CentreOf(*b) - from;
    // With a unit direction this is the distance ahead, and `across` is the signed sideways
    // distance. Moving right, a button offset by (100, 30) scores 100 + 2 * 30 = 160 and loses to
    // one at (150, 0), which scores 150. Buttons half a pixel ahead or less are skipped, and a tie
    // keeps the earlier child.
    const float along = d.x * direction.x + d.y * direction.y;
    if (along <= 0.5f) continue;
    const float across = d.x * direction.y - d.y * direction.x;
    const float score = along + 2.0f * (across < 0.0f ? -across : across);
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  // With nothing ahead the focus stays where it is; it does not wrap round.
  canvas.SetFocus(best ? best : current, true);
}

void HudControls::Submit() {
  engine::CanvasSystem& canvas = GetWorld().System<engine::CanvasSystem>();
  // Only a button still in the front panel's list can be pressed, so focus left on another panel
  // does nothing. The return comes right after Click, so the collected pointers are not used once
  // the handler has run.
  for (engine::Button* b : NavigableButtons()) {
    if (b == canvas.Focused()) {
      b->Click();
      return;
    }
  }
}
