#pragma once
// The small match arena with the HUD's real talent panel (content/talent_panel.h) on its HUD
// controller, the English language table, and helpers that give the player's character levels
// and run the panel's animations to their events.

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string>
#include <vector>

#include "content/talent_panel.h"
#include "engine/anim/animator.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_factory.h"
#include "front_end/records/language_manager.h"
#include "match/match_event_log.h"
#include "match_ui/talent_button.h"
#include "tests/match/match_fixture.h"

namespace test {

class TalentArena : public MatchArena {
 protected:
  void SetUp() override {
    MatchManager::SetCapOverride(2);
    StartArena(0, 2);
    gui = GUIManager::instance.Get();
    // The panels on a canvas of their own, laid out on a 1280 x 720 screen as the game's are.
    world->System<engine::Screen>().SetSize(engine::Vec2(1280.0f, 720.0f));
    hud = &engine::ui::CreateCanvas(*world, "Match HUD").Object();
    content::BuildTalentPanel(*world, *hud, *gui);
    Frames(2);
    Seconds(1.1f);
    player = PlayerManager::instance.Get();
    ASSERT_NE(player, nullptr);
  }
  void TearDown() override { MatchManager::SetCapOverride(0); }
  void BeforeArena() override {
    engine::GameObject& languages = world->CreateObject("Languages");
    languages.AddComponent<LanguageManager>().InitializeLanguage("english");
    OpenEventLog();
  }
  // The journal's events of one type, in order.
  std::vector<nlohmann::json> Events(const std::string& type) {
    MatchEventLog::Of(*world)->Flush();
    std::ifstream in(dataDir.File("events.jsonl"));
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) {
      nlohmann::json event = nlohmann::json::parse(line);
      if (event["type"] == type) out.push_back(std::move(event));
    }
    return out;
  }

  // Level rises of the player's character in one go, as one large gain of experience brings them.
  void GainLevels(int levels) {
    for (int i = 0; i < levels; ++i) player->LevelUp();
  }
  int TalentsTaken() const { return std::accumulate(player->talents.begin(), player->talents.end(), 0); }
  std::string Count() const { return gui->talentCountText->Text(); }
  std::string PanelState() const { return gui->talentAnimator->CurrentStateName(0); }
  Talent Offer(int i) const { return gui->talentButtons[static_cast<size_t>(i)]->talent; }

  GUIManager* gui = nullptr;
  PlayerManager* player = nullptr;
  engine::GameObject* hud = nullptr;
};

}  // namespace test
