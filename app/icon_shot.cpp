#include "app/icon_shot.h"

#include <algorithm>
#include <cmath>

#include "content/character_content.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/point_light.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "match/match_vocabulary.h"

namespace app {

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;

constexpr const char* kIconScene = "Icon";

// The figure from its feet to the top of its weapon, seen a little from above and turned three
// quarters toward the camera, so that face, body and weapon all read at 64 pixels.
void BuildIconScene(engine::World& world) {
  world.System<engine::RenderSystem>().Lighting() = engine::LightingSettings{};
  const auto& catalogue = world.System<content::CharacterContent>();
  if (catalogue.Characters().empty()) {
    engine::log::Error("icon: the catalogue has no character to draw");
    return;
  }
  const content::CharacterLook& look = catalogue.Characters().front();

  GameObject& eye = world.CreateObject("Main Camera");
  eye.transform.SetPosition(Vec3(0, 1.95f, -4.9f));
  eye.transform.SetEulerAngles(Vec3(12, 0, 0));
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.fieldOfView = 26.0f;
  camera.isMain = true;
  camera.clearColor = Vec4(kIconKey[0] / 255.0f, kIconKey[1] / 255.0f, kIconKey[2] / 255.0f, 1.0f);

  // A warm light from the lava's side, below and behind, rims the figure against the disc.
  GameObject& rim = world.CreateObject("Rim Light");
  rim.transform.SetPosition(Vec3(1.4f, 0.4f, 1.2f));
  rim.AddComponent<engine::PointLight>().range = 5.0f;

  GameObject& stand = world.CreateObject("Stand");
  stand.transform.SetEulerAngles(Vec3(0, 200, 0));
  GameObject& model = world.Instantiate(catalogue.FindCharacter(look.id)->model, &stand);
  // The blob shadow would fall on the key colour and tint it: the disc stands in for the floor.
  if (GameObject* shadow = model.FindInHierarchy(CharacterNodes::kShadow)) shadow->SetActive(false);
  if (const auto* weapon = catalogue.FindWeapon(look.defaultWeapon)) {
    if (GameObject* hand = model.FindInHierarchy(CharacterNodes::kDisplayHand))
      content::CharacterContent::MountWeapon(world, *weapon, *hand);
  }
}

struct Rgb {
  float r, g, b;
};

Rgb Mix(const Rgb& a, const Rgb& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The disc behind the figure at (x, y) in icon pixels: dark rock above, lava glowing up from
// below, ringed by a thin ember rim; and how much of the pixel it covers.
Rgb DiscColor(float x, float y, int size, float& coverage) {
  const float half = size * 0.5f;
  const float radius = size * 0.47f;
  const float distance = std::hypot(x - half, y - half);
  coverage = std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
  const Rgb rock{0.13f, 0.08f, 0.09f}, lava{1.0f, 0.42f, 0.08f}, rim{1.0f, 0.55f, 0.15f};
  const float glow = std::clamp((y - half * 0.9f) / (radius * 1.05f), 0.0f, 1.0f);
  const Rgb body = Mix(rock, lava, glow * glow);
  const float edge = std::clamp((distance - radius * 0.93f) / (radius * 0.04f), 0.0f, 1.0f);
  return Mix(body, rim, edge);
}

}  // namespace

void StartIconScene(engine::World& world) {
  world.RegisterScene(kIconScene, BuildIconScene);
  world.LoadScene(kIconScene);
}

std::vector<uint8_t> ComposeIcon(const std::vector<uint8_t>& frame, int frameWidth, int frameHeight,
                                 int size) {
  std::vector<uint8_t> icon(static_cast<size_t>(size) * size * 4, 0);
  if (size <= 0 || frameWidth <= 0 || frameHeight <= 0 ||
      frame.size() < static_cast<size_t>(frameWidth) * frameHeight * 4)
    return icon;
  for (int y = 0; y < size; ++y) {
    const int y0 = y * frameHeight / size, y1 = std::max(y0 + 1, (y + 1) * frameHeight / size);
    for (int x = 0; x < size; ++x) {
      const int x0 = x * frameWidth / size, x1 = std::max(x0 + 1, (x + 1) * frameWidth / size);
      // The figure's share of the pixel and its colour summed over that share.
      float r = 0, g = 0, b = 0, figure = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const uint8_t* p = frame.data() + (static_cast<size_t>(sy) * frameWidth + sx) * 4;
          if (p[0] == kIconKey[0] && p[1] == kIconKey[1] && p[2] == kIconKey[2]) continue;
          r += p[0];
          g += p[1];
          b += p[2];
          figure += 1.0f;
        }
      }
      const float samples = static_cast<float>((y1 - y0) * (x1 - x0));
      const float cover = figure / samples;
      float discCover = 0.0f;
      const Rgb disc = DiscColor(x + 0.5f, y + 0.5f, size, discCover);
      // The figure over the disc, premultiplied, then back to straight alpha for the PNG.
      const float under = discCover * (1.0f - cover);
      const float alpha = cover + under;
      uint8_t* out = icon.data() + (static_cast<size_t>(y) * size + x) * 4;
      if (alpha <= 0.0f) continue;
      const auto channel = [&](float figureSum, float discValue) {
        const float premultiplied = figureSum / samples / 255.0f + discValue * under;
        return static_cast<uint8_t>(std::lround(std::clamp(premultiplied / alpha, 0.0f, 1.0f) * 255.0f));
      };
      out[0] = channel(r, disc.r);
      out[1] = channel(g, disc.g);
      out[2] = channel(b, disc.b);
      out[3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
    }
  }
  return icon;
}

bool WriteIcon(const engine::Window& window, const std::string& path, int size) {
  std::vector<uint8_t> frame;
  int width = 0, height = 0;
  if (!window.ReadPixels(frame, width, height)) {
    engine::log::Error("icon: cannot read the window's pixels");
    return false;
  }
  return engine::WritePng(path, ComposeIcon(frame, width, height, size), size, size);
}

}  // namespace app
