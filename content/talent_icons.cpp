#include "content/talent_icons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/sprite_library.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Drawn at twice the size a talent card shows them, so that they stay sharp on large screens.
constexpr int kIconSize = 128;

// Keeps the icons of one world's atlas.
class IconSet : public engine::WorldSystem {
 public:
  using WorldSystem::WorldSystem;
  std::vector<engine::UiSprite> icons;
};

// A shape as a signed distance in icon units (the icon spans 0 to 1, y up): negative inside.
using Shape = std::function<float(Vec2)>;

constexpr float kPi = 3.14159265f;
constexpr int kIconCount = 10;
const Vec4 kOutlineColour{0.12f, 0.05f, 0.03f, 1.0f};
constexpr float kOutlineWidth = 0.045f;

Shape Disc(Vec2 c, float r) {
  return [c, r](Vec2 p) { return glm::length(p - c) - r; };
}
Shape Ring(Vec2 c, float r, float halfWidth) {
  return [c, r, halfWidth](Vec2 p) { return std::fabs(glm::length(p - c) - r) - halfWidth; };
}
// A segment with round ends, `r` thick on each side.
Shape Stroke(Vec2 a, Vec2 b, float r) {
  return [a, b, r](Vec2 p) {
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + t * ab)) - r;
  };
}
// A convex polygon, corners counter-clockwise.
Shape Convex(std::vector<Vec2> corners) {
  return [corners](Vec2 p) {
    float d = -1e9f;
    for (size_t i = 0; i < corners.size(); ++i) {
      const Vec2 a = corners[i];
      const Vec2 b = corners[(i + 1) % corners.size()];
      const Vec2 n = glm::normalize(Vec2(b.y - a.y, a.x - b.x));  // outward for counter-clockwise
      d = std::max(d, glm::dot(p - a, n));
    }
    return d;
  };
}
Shape Union(std::vector<Shape> parts) {
  return [parts](Vec2 p) {
    float d = 1e9f;
    for (const Shape& s : parts) d = std::min(d, s(p));
    return d;
  };
}
// A spiky burst: `points` triangles around a disc.
Shape Burst(Vec2 c, int points, float inner, float outer, float turn) {
  std::vector<Shape> parts{Disc(c, inner)};
  for (int i = 0; i < points; ++i) {
    const float a = turn + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(points);
    const float w = kPi / static_cast<float>(points);
    const Vec2 tip = c + outer * Vec2(std::cos(a), std::sin(a));
    const Vec2 l = c + inner * 1.05f * Vec2(std::cos(a - w), std::sin(a - w));
    const Vec2 r = c + inner * 1.05f * Vec2(std::cos(a + w), std::sin(a + w));
    parts.push_back(Convex({l, tip, r}));
  }
  return Union(parts);
}
// A flame: a round body under a pointed tip.
Shape Flame(Vec2 c, float r, float height, float lean) {
  return Union({Disc(c, r), Convex({c + Vec2(r * 0.98f, -r * 0.05f), c + Vec2(lean, height),
                                    c + Vec2(-r * 0.98f, -r * 0.05f)})});
}

struct Layer {
  Shape shape;
  Vec4 colour;
};

std::vector<Layer> IconLayers(int index) {
  const Vec4 ember{1.0f, 0.55f, 0.12f, 1.0f};
  const Vec4 flame{1.0f, 0.78f, 0.25f, 1.0f};
  const Vec4 white{1.0f, 0.96f, 0.88f, 1.0f};
  switch (index) {
    case 0: {  // cooldown: a clock face with its hands
      const Vec4 ice{0.45f, 0.78f, 1.0f, 1.0f};
      const Vec2 c(0.5f);
      return {{Disc(c, 0.38f), Vec4(0.16f, 0.3f, 0.5f, 1.0f)},
              {Ring(c, 0.36f, 0.05f), ice},
              {Stroke(c, c + Vec2(0.0f, 0.24f), 0.045f), white},
              {Stroke(c, c + Vec2(0.17f, -0.07f), 0.045f), white},
              {Disc(c, 0.06f), ice}};
    }
    case 1: {  // damage: a blade
      const Vec4 steel{0.88f, 0.9f, 0.95f, 1.0f};
      return {{Convex({{0.44f, 0.3f}, {0.56f, 0.3f}, {0.56f, 0.8f}, {0.5f, 0.92f}, {0.44f, 0.8f}}), steel},
              {Stroke({0.3f, 0.3f}, {0.7f, 0.3f}, 0.05f), Vec4(0.95f, 0.3f, 0.2f, 1.0f)},
              {Stroke({0.5f, 0.3f}, {0.5f, 0.12f}, 0.05f), Vec4(0.6f, 0.35f, 0.2f, 1.0f)}};
    }
    case 2:  // knockback: a fireball striking and an arrow pushing away
      return {{Stroke({0.1f, 0.72f}, {0.3f, 0.72f}, 0.03f), flame},
              {Stroke({0.06f, 0.5f}, {0.3f, 0.5f}, 0.03f), flame},
              {Disc({0.38f, 0.6f}, 0.15f), ember},
              {Stroke({0.5f, 0.32f}, {0.76f, 0.32f}, 0.06f), white},
              {Convex({{0.72f, 0.16f}, {0.94f, 0.32f}, {0.72f, 0.48f}}), white}};
    case 3: {  // range: a crosshair
      const Vec4 green{0.45f, 0.95f, 0.45f, 1.0f};
      const Vec2 c(0.5f);
      return {{Ring(c, 0.3f, 0.045f), green},
              {Stroke({0.5f, 0.06f}, {0.5f, 0.26f}, 0.04f), green},
              {Stroke({0.5f, 0.74f}, {0.5f, 0.94f}, 0.04f), green},
              {Stroke({0.06f, 0.5f}, {0.26f, 0.5f}, 0.04f), green},
              {Stroke({0.74f, 0.5f}, {0.94f, 0.5f}, 0.04f), green},
              {Disc(c, 0.07f), ember}};
    }
    case 4:  // size: a small fireball growing into a big one
      return {{Disc({0.2f, 0.24f}, 0.1f), flame},
              {Disc({0.6f, 0.58f}, 0.3f), ember},
              {Disc({0.52f, 0.66f}, 0.12f), flame}};
    case 5: {  // movement speed: two chevrons
      const Vec4 cyan{0.4f, 0.92f, 1.0f, 1.0f};
      return {{Stroke({0.18f, 0.24f}, {0.44f, 0.5f}, 0.065f), cyan},
              {Stroke({0.44f, 0.5f}, {0.18f, 0.76f}, 0.065f), cyan},
              {Stroke({0.5f, 0.24f}, {0.76f, 0.5f}, 0.065f), cyan},
              {Stroke({0.76f, 0.5f}, {0.5f, 0.76f}, 0.065f), cyan}};
    }
    case 6: {  // multicast: three fireballs fanning out
      const Vec4 violet{0.85f, 0.45f, 1.0f, 1.0f};
      return {{Stroke({0.5f, 0.12f}, {0.2f, 0.62f}, 0.035f), violet},
              {Stroke({0.5f, 0.12f}, {0.5f, 0.7f}, 0.035f), violet},
              {Stroke({0.5f, 0.12f}, {0.8f, 0.62f}, 0.035f), violet},
              {Disc({0.2f, 0.68f}, 0.11f), ember},
              {Disc({0.5f, 0.78f}, 0.11f), ember},
              {Disc({0.8f, 0.68f}, 0.11f), ember}};
    }
    case 7: {  // bounce: a zig-zag path off the ground
      const Vec4 lime{0.8f, 1.0f, 0.35f, 1.0f};
      return {{Stroke({0.1f, 0.1f}, {0.9f, 0.1f}, 0.03f), Vec4(0.6f, 0.5f, 0.45f, 1.0f)},
              {Stroke({0.12f, 0.7f}, {0.36f, 0.16f}, 0.04f), lime},
              {Stroke({0.36f, 0.16f}, {0.6f, 0.62f}, 0.04f), lime},
              {Stroke({0.6f, 0.62f}, {0.72f, 0.42f}, 0.04f), lime},
              {Disc({0.76f, 0.36f}, 0.12f), ember}};
    }
    case 8:  // damage over time: a flame
      return {{Flame({0.5f, 0.36f}, 0.26f, 0.94f, 0.56f), Vec4(0.95f, 0.3f, 0.1f, 1.0f)},
              {Flame({0.5f, 0.3f}, 0.14f, 0.66f, 0.46f), flame}};
    default:  // explosion: a burst
      return {{Burst(Vec2(0.5f), 9, 0.22f, 0.46f, 0.3f), ember},
              {Burst(Vec2(0.5f), 7, 0.13f, 0.28f, 0.0f), flame}};
  }
}

// Coverage of a pixel by a shape whose edge is `d` icon units away, anti-aliased over one pixel.
float Coverage(float d, float pixel) { return std::clamp(0.5f - d / pixel, 0.0f, 1.0f); }

}  // namespace

std::vector<uint8_t> TalentIconPixels(int index, int sizePx) {
  const int size = std::clamp(sizePx, 16, 512);
  const std::vector<Layer> layers = IconLayers(std::clamp(index, 0, kIconCount - 1));
  const float pixel = 1.0f / static_cast<float>(size);
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4u, 0);
  std::vector<float> distances(layers.size());  // each shape is measured once a pixel
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Vec2 p((static_cast<float>(x) + 0.5f) * pixel, 1.0f - (static_cast<float>(y) + 0.5f) * pixel);
      // The outline first, under everything: the union of the shapes, grown.
      float nearest = 1e9f;
      for (size_t i = 0; i < layers.size(); ++i) {
        distances[i] = layers[i].shape(p);
        nearest = std::min(nearest, distances[i]);
      }
      Vec4 out = kOutlineColour * Coverage(nearest - kOutlineWidth, pixel);  // premultiplied
      for (size_t i = 0; i < layers.size(); ++i) {
        const Layer& l = layers[i];
        const float a = Coverage(distances[i], pixel) * l.colour.w;
        out = Vec4(Vec3(l.colour) * a, a) + out * (1.0f - a);
      }
      uint8_t* px = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4u];
      const float alpha = out.w;
      for (int k = 0; k < 3; ++k)
        px[k] = static_cast<uint8_t>(
            std::lround(255.0f * (alpha > 0.0f ? std::min(1.0f, out[k] / alpha) : 0.0f)));
      px[3] = static_cast<uint8_t>(std::lround(255.0f * std::min(1.0f, alpha)));
    }
  }
  return rgba;
}

const std::vector<engine::UiSprite>& TalentIcons(engine::World& world) {
  IconSet* set = world.FindSystem<IconSet>();
  if (!set) {
    set = &world.AddSystem(std::make_unique<IconSet>(world));
    engine::SpriteLibrary& sprites = world.System<engine::CanvasSystem>().Sprites();
    for (int i = 0; i < kIconCount; ++i) {
      const std::vector<uint8_t> pixels = TalentIconPixels(i, kIconSize);
      set->icons.push_back(sprites.FromPixels(kIconSize, kIconSize, pixels.data()));
    }
  }
  return set->icons;
}

}  // namespace content
