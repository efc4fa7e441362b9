// The start-up scene's loading overlay, headless: its caption shows the language table's
// "loading" text, and follows the table when another language is loaded into it.

#include <gtest/gtest.h>

#include <memory>

#include "content/master_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/ui/label.h"
#include "front_end/records/language_manager.h"
#include "match/match_vocabulary.h"
#include "tests/platform/temp_dir.h"

TEST(LoadingOverlay, ItsCaptionSaysLoadingInTheCurrentLanguage) {
  engine::log::SetMinimumLevel(engine::LogLevel::kWarn);
  test::TempDir data;
  engine::World world(3);
  engine::PlatformConfig config;
  config.headless = true;
  config.dataDir = data.Path();
  world.AddSystem(std::make_unique<engine::Platform>(world, config));
  content::RegisterMasterScene(world);
  world.LoadScene(SceneNames::kMaster);
  for (int i = 0; i < 3; ++i) world.RunFrame(1.0f / 60.0f);

  engine::GameObject* caption = world.FindObject("Loading Caption");
  ASSERT_NE(caption, nullptr);
  ASSERT_NE(LanguageManager::instance.Get(), nullptr);
  EXPECT_EQ(caption->GetComponent<engine::Label>()->Text(), "Loading...");
  EXPECT_TRUE(caption->IsChildOf(*world.FindObject("Loading Overlay")));

  LanguageManager::instance->InitializeLanguage("german");
  world.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(caption->GetComponent<engine::Label>()->Text(), "Lädt...");
}
