#include "services/local_leaderboard_screen.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_action_system.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"

namespace {

using engine::Vec2;
using engine::Vec4;

// Scores of the local rivals, best first: a spread a new player climbs through in a few evenings.
constexpr int64_t kRivalScores[kLocalRivals] = {2480, 2215, 1960, 1790, 1620, 1475, 1330, 1210, 1105};

constexpr Vec2 kPanelSize{980.0f, 1010.0f};
constexpr float kRowHeight = 60.0f;
constexpr float kFirstRowTop = 230.0f;  // below the panel's top edge
// The design: the panel with a margin all round. The canvas keeps all of it in view, matching the
// design's height on a window wider than it and its width on a narrower (phone-tall) one.
constexpr Vec2 kReference{kPanelSize.x + 80.0f, kPanelSize.y + 70.0f};

// Takes top as a distance down from the parent's upper edge and negates it, because y grows
// upwards.
engine::UiPlacement TopCentre(float top, Vec2 size, float x = 0.0f) {
  return {Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(x, -top), size};
}

engine::Label& Text(engine::World& world, engine::GameObject& parent, const engine::UiPlacement& at,
                    std::string_view text, float size, engine::TextAlign align, const Vec4& color) {
  engine::Label& label = engine::ui::CreateLabel(world, parent, std::string(text), at, text, size);
  label.SetAlignment(align);
  label.SetVerticalAlignment(engine::TextVerticalAlign::kMiddle);
  label.SetColor(color);
  return label;
}

// Tells whether the control is held, not whether it was just pressed; OnFrame works out the press
// by comparing frames.
bool PadDown(engine::World& world, engine::GamepadControl control) {
  engine::ControlPath path;
  path.device = engine::ControlDevice::kGamepad;
  path.gamepad = control;
  return world.System<engine::InputActionSystem>().ReadControl(path).x > 0.5f;
}

void FitToScreen(engine::Canvas& canvas) {
  const Vec2 screen = canvas.ScreenSize();
  if (screen.x <= 0.0f || screen.y <= 0.0f) return;
  canvas.SetMatchWidthOrHeight(screen.x / screen.y >= kReference.x / kReference.y ? 1.0f : 0.0f);
}

}  // namespace

std::vector<std::string> RivalNames(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    names.push_back(std::move(line));
  }
  return names;
}

std::vector<LeaderboardEntry> LocalBoard(const std::vector<std::string>& rivalNames,
                                         const std::string& playerName, std::optional<int64_t> playerBest) {
  std::vector<LeaderboardEntry> board;
  for (const std::string& name : rivalNames) {
    // This stop also keeps board.size() a valid index into kRivalScores on the next line.
    if (board.size() == static_cast<size_t>(kLocalRivals)) break;
    // The score index is the number of rivals added so far, so blank lines use up no score: the
    // names "", "A", "B" give A 2480 and B 2215.
    if (!name.empty()) board.push_back({name, kRivalScores[board.size()], false});
  }
  board.push_back({playerName, playerBest, true});
  // A missing score counts as -1, below the rivals' positive scores, which puts an unscored player
  // last. A player's best of 1800 lands fourth, between 1960 and 1790; a best of 1960 ties and
  // lands third, ahead of that rival.
  std::stable_sort(board.begin(), board.end(), [](const LeaderboardEntry& a, const LeaderboardEntry& b) {
    const int64_t sa = a.score.value_or(-1), sb = b.score.value_or(-1);
    return sa != sb ? sa > sb : a.isPlayer && !b.isPlayer;
  });
  return board;
}

LocalLeaderboardScreen& LocalLeaderboardScreen::Open(engine::World& world,
                                                     std::vector<LeaderboardEntry> entries) {
  engine::SpriteLibrary& sprites = world.System<engine::CanvasSystem>().Sprites();
  engine::Canvas& canvas = engine::ui::CreateCanvas(world, "Leaderboard screen", kReference);
  canvas.SetSortOrder(kSortOrder);
  FitToScreen(canvas);
  engine::GameObject& root = canvas.Object();

  engine::ui::CreateImage(world, root, "Backdrop",
                          {Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(4000.0f, 3000.0f)},
                          Vec4(0.0f, 0.0f, 0.0f, 0.7f));
  engine::UiImage& panel =
      engine::ui::CreateImage(world, root, "Panel", {Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), kPanelSize},
                              Vec4(0.12f, 0.1f, 0.14f, 0.97f));
  panel.SetSprite(sprites.RoundedRect(28));
  panel.SetType(engine::ImageType::kSliced);
  engine::GameObject& p = panel.Object();

  const Vec4 white(1.0f), dim(0.72f, 0.7f, 0.75f, 1.0f), gold(1.0f, 0.78f, 0.3f, 1.0f);
  Text(world, p, TopCentre(40.0f, Vec2(900.0f, 90.0f)), "Leaderboard", 64.0f, engine::TextAlign::kCenter,
       gold)
      .SetBold(true);
  Text(world, p, TopCentre(135.0f, Vec2(900.0f, 60.0f)), "Best rating", 36.0f, engine::TextAlign::kCenter,
       dim);

  for (size_t i = 0; i < entries.size(); ++i) {
    const LeaderboardEntry& e = entries[i];
    const float top = kFirstRowTop + kRowHeight * static_cast<float>(i);
    if (e.isPlayer) {
      engine::UiImage& mark =
          engine::ui::CreateImage(world, p, "Player row", TopCentre(top, Vec2(900.0f, kRowHeight - 6.0f)),
                                  Vec4(0.95f, 0.5f, 0.15f, 0.35f));
      mark.SetSprite(sprites.RoundedRect(14));
      mark.SetType(engine::ImageType::kSliced);
    }
    const Vec4& color = e.isPlayer ? white : dim;
    const std::string rank = e.score ? std::to_string(i + 1) : "-";
    const std::string score = e.score ? std::to_string(*e.score) : "-";
    Text(world, p, TopCentre(top, Vec2(90.0f, kRowHeight), -390.0f), rank, 40.0f, engine::TextAlign::kRight,
         color);
    Text(world, p, TopCentre(top, Vec2(520.0f, kRowHeight), -60.0f), e.name, 40.0f, engine::TextAlign::kLeft,
         color)
        .SetBold(e.isPlayer);
    Text(world, p, TopCentre(top, Vec2(220.0f, kRowHeight), 320.0f), score, 40.0f, engine::TextAlign::kRight,
         color);
  }

  engine::Button& close = engine::ui::CreateButton(
      world, p, "Close", {Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f, 40.0f), Vec2(320.0f, 96.0f)},
      "Close");
  LocalLeaderboardScreen& screen = root.AddComponent<LocalLeaderboardScreen>();
  screen.entries_ = std::move(entries);
  screen.closeButton_ = &close;
  close.Bind(screen, &LocalLeaderboardScreen::Close);
  return screen;
}

void LocalLeaderboardScreen::Close() { GetWorld().Remove(Object()); }

void LocalLeaderboardScreen::OnFrame() {
  engine::World& world = GetWorld();
  // The window may have been resized since the last frame.
  if (auto* canvas = Object().GetComponent<engine::Canvas>()) FitToScreen(*canvas);
  const bool east = PadDown(world, engine::GamepadControl::kButtonEast);
  const bool start = PadDown(world, engine::GamepadControl::kStart);
  const bool padPressed = (east && !padEastWasDown_) || (start && !padStartWasDown_);
  padEastWasDown_ = east;
  padStartWasDown_ = start;
  if (padPressed || world.System<engine::InputSystem>().KeyDown(engine::Key::kEscape)) Close();
}
