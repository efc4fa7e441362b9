#include "app/gallery.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "content/arena_builder.h"
#include "content/arena_population.h"
#include "content/character_content.h"
#include "content/effect_library.h"
#include "content/effect_templates.h"
#include "content/lava_preview.h"
#include "content/weapon_model.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "match/match_vocabulary.h"

namespace app {

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;
using engine::World;

// Turns its object about the vertical axis.
class Turn : public engine::Component {
 public:
  explicit Turn(float degreesPerSecond) : rate_(degreesPerSecond) {}
  void OnFrame() override {
    elapsed_ += FrameTime();
    // From three-quarters on toward facing the camera (yaw 180), then on round.
    Object().transform.SetLocalEulerAngles(Vec3(0, std::fmod(150.0f + elapsed_ * rate_, 360.0f), 0));
  }

 private:
  float rate_;
  float elapsed_ = 0.0f;
};

// Flies the camera round an arena: a slow orbit that sinks from high above toward the match's height.
class FlyOver : public engine::Component {
 public:
  FlyOver(float radius, float height) : radius_(radius), height_(height) {}
  void OnFrame() override {
    t_ += FrameTime();
    const float t = t_;
    const float a = 3.6f + t * 0.25f;
    const float sink = 0.75f + 0.25f * std::cos(t * 0.35f);
    const Vec3 eye(std::sin(a) * radius_, height_ * sink, std::cos(a) * radius_);
    Object().transform.SetPosition(eye);
    const Vec3 look = engine::Normalized(Vec3(0, -1.5f, 0) - eye);
    // Yaw and pitch only, so the horizon stays level.
    const float yaw = engine::YawOf(look);
    const float pitch = std::asin(-look.y) * engine::kRadToDeg;
    Object().transform.SetEulerAngles(Vec3(pitch, yaw, 0));
  }

 private:
  float radius_;
  float height_;
  float t_ = 0.0f;
};

// Plays a one-shot effect again every few seconds while it is shown.
class Replay : public engine::Component {
 public:
  void OnFrame() override {
    elapsed_ += FrameTime();
    if (elapsed_ < 2.0f) return;
    elapsed_ = 0.0f;
    content::PlayWholeEffect(Object());
  }

 private:
  float elapsed_ = 0.0f;
};

enum class ArenaView { kMatch, kOverview, kFlyOver };

void BuildArenaItem(World& world, const char* layoutFile, ArenaView view) {
  const engine::Resources& resources = content::ContentResources(world);
  const content::ArenaLayout layout = content::ArenaLayout::Load(resources, layoutFile);
  const content::ArenaObjects arena = content::BuildArena(world, layout, resources);
  content::AddLavaTileManager(arena);
  // A bot on every spawn point, so the picture looks like a match in progress.
  content::PopulateArena(world, arena);
  engine::Camera* camera = arena.camera.Get();
  GameObject& eye = *arena.mainCamera;
  const float extent = layout.rimRadius;
  switch (view) {
    case ArenaView::kMatch: {
      // Over the first spawn point, nudged toward the centre so lava, floor and the pick-up show.
      const Vec3 focus = arena.spawnPoints[0]->transform.Position() * 0.55f;
      eye.transform.SetPosition(focus + MatchCamera::Offset());
      break;
    }
    case ArenaView::kOverview:
      camera->fieldOfView = 40.0f;
      camera->farClip = 400.0f;
      eye.transform.SetPosition(MatchCamera::Offset() * (extent / 8.0f) + Vec3(0, 0, extent * 0.25f));
      break;
    case ArenaView::kFlyOver:
      camera->fieldOfView = 45.0f;
      camera->farClip = 400.0f;
      eye.AddComponent<FlyOver>(extent * 1.15f, extent * 1.2f);
      break;
  }
}

// --- catalogue and effects ---------------------------------------------------------------------

// The weapon's extent in its own space (grip at the origin, top along +z), glow included.
engine::Bounds WeaponBounds(const content::WeaponModel& model) {
  engine::Bounds b = model.body->GetBounds();
  if (model.glow) {
    b.min = glm::min(b.min, model.glow->GetBounds().min);
    b.max = glm::max(b.max, model.glow->GetBounds().max);
  }
  return b;
}

// Brings the turntable's camera in until an item from height y0 to y1, reaching `radius` from
// the axis as it turns, fills most of the picture.
void FrameTurntable(World& world, float y0, float y1, float radius) {
  GameObject* eye = world.FindObject("Main Camera");
  engine::Camera* camera = eye ? eye->GetComponent<engine::Camera>() : nullptr;
  if (!camera) return;
  constexpr float kFill = 0.82f, kPitch = 12.0f, kAspect = 16.0f / 9.0f;
  const float halfView = std::tan(camera->fieldOfView * 0.5f * engine::kDegToRad);
  const float distance =
      std::max((y1 - y0) * 0.5f / (halfView * kFill), radius / (halfView * kAspect * kFill)) + radius;
  const float p = kPitch * engine::kDegToRad;
  const Vec3 target(0, (y0 + y1) * 0.5f, 0);
  camera->Object().transform.SetPosition(target + Vec3(0, std::sin(p), -std::cos(p)) * distance);
  camera->Object().transform.SetEulerAngles(Vec3(kPitch, 0, 0));
  camera->nearClip = std::min(camera->nearClip, distance * 0.25f);
}


// Every character as its display model holding its default weapon, then every weapon upright as
// a hand holds it; each on the turntable.
void AddCatalogueItems(std::vector<GalleryItem>& items, World& world) {
  const auto& catalogue = world.System<content::CharacterContent>();
  for (const content::CharacterLook& look : catalogue.Characters()) {
    const int id = look.id, weapon = look.defaultWeapon;
    items.push_back({"character-" + look.name,
                     [id, weapon](World& w) {
                       const auto& c = w.System<content::CharacterContent>();
                       GameObject& turntable = BuildTurntableStage(w);
                       GameObject& model = w.Instantiate(c.FindCharacter(id)->model, &turntable);
                       if (const auto* t = c.FindWeapon(weapon))
                         content::CharacterContent::MountWeapon(
                             w, *t, *model.FindInHierarchy(CharacterNodes::kDisplayHand));
                     },
                     4.0f, 40});
  }
  for (const content::WeaponLook& look : catalogue.Weapons()) {
    items.push_back({"weapon-" + look.name,
                     [look](World& w) {
                       const auto& c = w.System<content::CharacterContent>();
                       GameObject& turntable = BuildTurntableStage(w);
                       GameObject& hand = w.CreateObject("Hand", &turntable);
                       // Upright as a hand holds it, its foot just above the dais.
                       const engine::Bounds b = WeaponBounds(content::BuildWeaponModel(look));
                       hand.transform.SetLocalPosition(Vec3(0, 0.04f - b.min.z, 0));
                       // A book turns its cover, not its spine, toward the camera for the picture.
                       if (look.kind == content::WeaponKind::kTome)
                         hand.transform.SetLocalEulerAngles(Vec3(0, 60, 0));
                       content::CharacterContent::MountWeapon(w, *c.FindWeapon(look.id), hand);
                       const float radius = std::max({-b.min.x, b.max.x, -b.min.y, b.max.y});
                       FrameTurntable(w, 0.04f, 0.04f + b.max.z - b.min.z, radius);
                     },
                     3.0f, 30});
  }
}

// How an effect is shot: the height of the view at the effect (world units), the height it is
// centred on, so that the effect fills the picture, and how far it is lifted off the floor (those a
// match plays in the air, at a hand or at a character's middle); one-shot effects are caught early
// in their play.
struct EffectFraming {
  const char* name;
  float view;
  float focus;
  float lift;
  int shotFrames;
  bool oneShot;
};
constexpr EffectFraming kEffectFraming[] = {
    {"fireball", 1.6f, 0.3f, 0.05f, 20, false},    {"muzzleFlash", 1.0f, 0.6f, 0.6f, 2, true},
    {"hit", 1.2f, 0.6f, 0.6f, 3, true},            {"explosion", 5.5f, 0.3f, 0.05f, 10, true},
    {"burnEffects", 2.0f, 0.5f, 0.05f, 30, false}, {"deathEffects", 3.2f, 0.6f, 0.05f, 15, true},
    {"shield", 2.4f, 0.6f, 0.05f, 30, false},      {"shieldStopEffect", 2.4f, 0.6f, 0.6f, 4, true},
    {"avatarAura", 2.4f, 0.5f, 0.05f, 30, false},  {"avatarSword", 1.4f, 0.4f, 0.05f, 30, false},
    {"footprint", 0.6f, 0.0f, 0.05f, 30, false},   {"trap", 3.6f, 0.4f, 0.05f, 30, false},
    {"lavaGlow", 6.0f, 0.0f, 0.05f, 30, false},
};

// Every effect of the library playing whole, then the arenas' own embers and brazier fire.
void AddEffectItems(std::vector<GalleryItem>& items) {
  for (const std::string& name : content::EffectNames()) {
    EffectFraming framing{nullptr, 7.5f, 0.0f, 0.05f, 30, false};
    for (const EffectFraming& f : kEffectFraming) {
      if (name == f.name) framing = f;
    }
    const float view = framing.view, focus = framing.focus, lift = framing.lift;
    const bool oneShot = framing.oneShot;
    items.push_back({"effect-" + name,
                     [name, view, focus, lift, oneShot](World& w) {
                       GameObject& stage = BuildEffectStage(w, view, focus);
                       const auto library = content::EffectLibrary::Load(content::ContentResources(w));
                       GameObject& effect = w.Instantiate(content::BuildEffectTemplate(library, name), &stage);
                       effect.transform.SetLocalPosition(Vec3(0, lift, 0));
                       if (name == "footprint") {
                         // Laid on the floor at the size a character leaves it, as in a match.
                         effect.transform.SetLocalEulerAngles(Vec3(90, 0, 0));
                         effect.transform.SetLocalScale(Vec3(0.075f));
                       }
                       content::PlayWholeEffect(effect);
                       if (oneShot) effect.AddComponent<Replay>();
                     },
                     4.0f, framing.shotFrames});
  }
  const struct {
    const char* name;
    const char* file;
    float view;
    float focus;
  } arenaEffects[] = {{"effect-lava-embers", "Arenas/embers.json", 3.0f, 0.8f},
                      {"effect-brazier-fire", "Arenas/brazier_fire.json", 1.2f, 0.6f}};
  for (const auto& [name, file, view, focus] : arenaEffects) {
    const std::string path = file;
    items.push_back({name,
                     [path, view = view, focus = focus](World& w) {
                       GameObject& stage = BuildEffectStage(w, view, focus);
                       content::AddEffect(w, stage, "Effect", content::LoadEffect(content::ContentResources(w), path),
                                          Vec3(0.0f));
                     },
                     4.0f, 120});  // embers take a while to rise and spread
  }
}

void AddArenaItems(std::vector<GalleryItem>& items) {
  const std::pair<const char*, const char*> arenas[] = {{"game-scene", content::kGameSceneLayout},
                                                        {"game-scene-new-map", content::kGameSceneNewMapLayout}};
  for (const auto& [name, file] : arenas) {
    const std::string layout = file;
    items.push_back({std::string("arena-") + name + "-match",
                     [layout](World& w) { BuildArenaItem(w, layout.c_str(), ArenaView::kMatch); }, 5.0f, 45});
    items.push_back({std::string("arena-") + name + "-overview",
                     [layout](World& w) { BuildArenaItem(w, layout.c_str(), ArenaView::kOverview); }, 5.0f, 45});
    items.push_back({std::string("arena-") + name + "-flyover",
                     [layout](World& w) { BuildArenaItem(w, layout.c_str(), ArenaView::kFlyOver); }, 25.0f, 90});
  }
}

}  // namespace

namespace {

// A stage's default lighting and its main camera.
void SetUpStage(World& world, const Vec3& cameraPosition, const Vec3& cameraEuler, float fieldOfView,
                const Vec4& clearColor) {
  world.System<engine::RenderSystem>().Lighting() = engine::LightingSettings{};
  GameObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.transform.SetPosition(cameraPosition);
  cameraObject.transform.SetEulerAngles(cameraEuler);
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.fieldOfView = fieldOfView;
  camera.isMain = true;
  camera.clearColor = clearColor;
}

}  // namespace

std::string GalleryShotFileName(size_t index, std::string_view name) {
  std::string safe;
  bool gap = false;
  for (const char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      if (gap && !safe.empty()) safe += '-';
      if (safe.size() >= kMaxShotNameLength) break;
      safe += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  if (!safe.empty() && safe.back() == '-') safe.pop_back();
  if (safe.empty()) safe = "item";
  std::string number = engine::IntToText(static_cast<int64_t>(index + 1));
  if (number.size() < 2) number = "0" + number;
  return number + "-" + safe + ".png";
}

GameObject& BuildTurntableStage(World& world) {
  SetUpStage(world, Vec3(0, 2.2f, -5.2f), Vec3(14, 0, 0), 30.0f, Vec4(0.13f, 0.09f, 0.1f, 1.0f));
  GameObject& dais = world.CreateObject("Dais");
  dais.AddComponent<engine::MeshRenderer>(engine::Primitives::Cylinder(1.4f, 0.2f, 24),
                                          engine::Material::Lit(Vec4(0.45f, 0.36f, 0.32f, 1)));
  dais.transform.SetPosition(Vec3(0, -0.1f, 0));
  GameObject& rimLight = world.CreateObject("Rim Light");
  rimLight.transform.SetPosition(Vec3(-1.5f, 2.5f, 1.5f));
  rimLight.AddComponent<engine::PointLight>().range = 6.0f;
  GameObject& turntable = world.CreateObject("Turntable");
  turntable.AddComponent<Turn>(40.0f);
  return turntable;
}

GameObject& BuildEffectStage(World& world, float viewHeight, float focusHeight) {
  constexpr float kPitch = 61.0f, kFieldOfView = 40.0f;
  const float distance = viewHeight * 0.5f / std::tan(kFieldOfView * 0.5f * engine::kDegToRad);
  const float p = kPitch * engine::kDegToRad;
  const Vec3 eye = Vec3(0, focusHeight, 0) + Vec3(0, std::sin(p), -std::cos(p)) * distance;
  SetUpStage(world, eye, Vec3(kPitch, 0, 0), kFieldOfView, Vec4(0.07f, 0.05f, 0.06f, 1.0f));
  GameObject& floor = world.CreateObject("Floor");
  floor.AddComponent<engine::MeshRenderer>(engine::Primitives::Grid(14, 14, 14),
                                           engine::Material::Lit(Vec4(0.35f, 0.3f, 0.28f, 1)));
  return world.CreateObject("Effect");
}

std::vector<GalleryItem> GalleryItems(World& world) {
  std::vector<GalleryItem> items;
  AddCatalogueItems(items, world);
  AddEffectItems(items);
  AddArenaItems(items);
  return items;
}

Gallery::Gallery(World& world, std::vector<GalleryItem> items, std::string shotDir)
    : world_(world), items_(std::move(items)), shotDir_(std::move(shotDir)) {
  for (const GalleryItem& item : items_) world_.RegisterScene("Gallery/" + item.name, item.build);
}

bool Gallery::Start() {
  if (items_.empty()) {
    engine::log::Error("gallery: nothing to show");
    return false;
  }
  if (!shotDir_.empty()) {
    std::error_code error;
    std::filesystem::create_directories(shotDir_, error);
    if (error) {
      engine::log::Error("gallery: cannot make the folder " + shotDir_ + ": " + error.message());
      return false;
    }
  }
  Show(0);
  return true;
}

void Gallery::Show(size_t index) {
  current_ = index;
  frames_ = 0;
  seconds_ = 0.0f;
  engine::log::Info("gallery: " + items_[index].name);
  world_.LoadScene("Gallery/" + items_[index].name);
}

bool Gallery::AfterFrame(const engine::Window& window, float frameSeconds) {
  ++frames_;
  seconds_ += frameSeconds;
  const GalleryItem& item = items_[current_];
  if (!shotDir_.empty()) {
    if (frames_ < item.shotFrames) return true;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    const std::string path =
        (std::filesystem::path(shotDir_) / GalleryShotFileName(current_, item.name)).string();
    if (!window.ReadPixels(pixels, width, height) || !engine::WritePng(path, pixels, width, height)) {
      engine::log::Error("gallery: cannot write " + path);
      return false;
    }
    ++written_;
    if (current_ + 1 >= items_.size()) return false;
    Show(current_ + 1);
    return true;
  }
  if (seconds_ >= item.seconds) Show((current_ + 1) % items_.size());
  return true;
}

}  // namespace app
