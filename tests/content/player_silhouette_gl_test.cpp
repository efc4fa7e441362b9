// The player's character behind a pillar, drawn for real on a virtual display under the match
// camera: where the pillar hides it, the pillar shows the character's silhouette colour; everywhere
// else the picture is what it is without the silhouette. A bot has none. The picture is written to
// EMBERWAKE_SHOT when it is set, for looking at.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/character_content.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/occlusion_silhouette.h"
#include "engine/render/primitives.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "match/match_vocabulary.h"
#include "tests/render/gl_display.h"

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;

namespace {

class PlayerSilhouetteGl : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::kWarn);
    engine::PlatformConfig config;
    config.headless = false;
    world.AddSystem(std::make_unique<engine::Platform>(world, config));
    world.System<engine::InputSystem>();
    engine::WindowOptions options;
    options.width = 960;
    options.height = 540;
    options.vsync = false;
    window = engine::Window::Create(world, options);
    EMBERWAKE_REQUIRE_DISPLAY(window, "the window");

    GameObject& eye = world.CreateObject("Camera");
    const Vec3 offset = MatchCamera::Offset();
    eye.transform.SetPosition(offset);
    eye.transform.SetEulerAngles(Vec3(std::atan2(offset.y, -offset.z) * engine::kRadToDeg, 0, 0));
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.fieldOfView = MatchCamera::kFieldOfView;
    camera.nearClip = 1.0f;
    camera.farClip = 120.0f;
    GameObject& floor = world.CreateObject("Floor");
    floor.AddComponent<engine::MeshRenderer>(engine::Primitives::Grid(30, 30, 4),
                                             engine::Material::Unlit(Vec4(0.55f, 0.45f, 0.36f, 1)));
  }

  // A catalogue character's match template at the origin, its default weapon in hand.
  GameObject& Character(bool bot) {
    auto& content = world.System<content::CharacterContent>();
    const content::CharacterLook& look = content.Characters().front();
    const content::CharacterTemplates* t = content.FindCharacter(look.id);
    GameObject& c = world.Instantiate(bot ? t->bot : t->player, Vec3(0), engine::QuatFromYaw(200.0f));
    c.FindInHierarchy(CharacterNodes::kShield)->SetActive(false);
    content::CharacterContent::MountWeapon(world, *content.FindWeapon(look.defaultWeapon),
                                           *c.FindInHierarchy(CharacterNodes::kRightHandSlot));
    return c;
  }

  // One frame that moves nothing on (no game time passes), read back top row first, RGBA.
  std::vector<uint8_t> Frame() {
    world.RunFrame(0.0f);
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(window->ReadPixels(pixels, width, height));
    window->Present();
    return pixels;
  }

  static bool Differs(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t pixel) {
    for (size_t c = 0; c < 3; ++c) {
      if (a[pixel * 4 + c] != b[pixel * 4 + c]) return true;
    }
    return false;
  }

  engine::World world{3};
  std::unique_ptr<engine::Window> window;
  int width = 0, height = 0;
};

}  // namespace

TEST_F(PlayerSilhouetteGl, ThePillarShowsThePlayersCharacterOnlyWhereItHidesIt) {
  GameObject& player = Character(false);
  GameObject& model = *player.FindChild(CharacterNodes::kModel);
  auto* silhouette = model.GetComponent<engine::OcclusionSilhouette>();
  ASSERT_NE(silhouette, nullptr) << "the player's character should show through scenery";
  // A pillar between the camera and the character's legs and right side.
  GameObject& pillar = world.CreateObject("Pillar");
  pillar.transform.SetPosition(Vec3(0.45f, 1.5f, -1.3f));
  pillar.AddComponent<engine::MeshRenderer>(engine::Primitives::Box(Vec3(0.9f, 3.0f, 0.9f)),
                                            engine::Material::Unlit(Vec4(0.3f, 0.3f, 0.33f, 1)));
  for (int i = 0; i < 3; ++i) world.RunFrame(0.0f);  // start handlers, the figure in its pose

  // Where the character shows with nothing in front, and where the pillar stands.
  pillar.SetActive(false);
  silhouette->SetEnabled(false);
  const std::vector<uint8_t> alone = Frame();
  model.SetActive(false);
  const std::vector<uint8_t> empty = Frame();
  pillar.SetActive(true);
  const std::vector<uint8_t> pillarOnly = Frame();
  model.SetActive(true);
  const std::vector<uint8_t> plain = Frame();
  silhouette->SetEnabled(true);
  const std::vector<uint8_t> shown = Frame();
  if (const char* shot = std::getenv("EMBERWAKE_SHOT")) engine::WritePng(shot, shown, width, height);

  const Vec4 tint = silhouette->color;
  int hidden = 0, visible = 0, wrongTint = 0, tintedElsewhere = 0;
  for (size_t p = 0; p < static_cast<size_t>(width) * static_cast<size_t>(height); ++p) {
    const bool character = Differs(alone, empty, p), behindPillar = Differs(pillarOnly, empty, p);
    if (character && behindPillar) {
      ++hidden;
      for (size_t c = 0; c < 3; ++c) {
        const float want = static_cast<float>(plain[p * 4 + c]) * (1.0f - tint.w) + tint[c] * 255.0f * tint.w;
        if (std::abs(static_cast<float>(shown[p * 4 + c]) - want) > 3.0f) {
          ++wrongTint;
          break;
        }
      }
    } else {
      visible += character;
      tintedElsewhere += Differs(shown, plain, p);
    }
  }
  EXPECT_GT(hidden, 300) << "the pillar should hide a good part of the character";
  EXPECT_GT(visible, 300) << "and leave a good part in view";
  EXPECT_EQ(wrongTint, 0) << "of " << hidden << " hidden pixels";
  EXPECT_EQ(tintedElsewhere, 0);
}

TEST_F(PlayerSilhouetteGl, BotsShowNoSilhouette) {
  GameObject& bot = Character(true);
  EXPECT_TRUE(bot.GetComponentsInChildren<engine::OcclusionSilhouette>(true).empty());
}
