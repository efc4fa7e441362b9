// effect_shots: draws every effect mid-play, from the match camera and close up, into PNG files,
// so that the effects can be looked at and tuned. Needs a display (run under xvfb-run -a).
//
//   effect_shots OUT_DIR [EFFECT ...]

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/effect_library.h"
#include "content/effect_templates.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/resources.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "match/match_vocabulary.h"

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;

namespace {

// Effects advance by this fixed step instead of real time, so a slow machine still takes each
// picture at the same moment of play.
constexpr float kFrame = 1.0f / 60.0f;

struct Shot {
  std::string effect;
  float seconds;           // how long it plays before the picture
  std::string label = {};  // the files' name; empty: the effect's
};

void AddMesh(GameObject& o, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material) {
  o.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
}

// Floor, lava around it and a stand-in character for scale.
void BuildStage(engine::World& world, bool withCharacter) {
  GameObject& lava = world.CreateObject("lava");
  lava.transform.SetPosition(Vec3(0, -0.12f, 0));
  auto lavaMaterial = engine::Material::Unlit(Vec4(0.62f, 0.16f, 0.04f, 1.0f));
  AddMesh(lava, engine::Primitives::Plane(80, 80), lavaMaterial);
  GameObject& floor = world.CreateObject("floor");
  // The floor is 0.2 thick and centred at -0.1, which puts its top at y = 0, the height the
  // effects are placed from. The lava plane lies 0.12 below that.
  floor.transform.SetPosition(Vec3(-2.5f, -0.1f, 0));
  AddMesh(floor, engine::Primitives::Cylinder(5.0f, 0.2f, 12),
          engine::Material::Lit(Vec4(0.42f, 0.36f, 0.32f, 1)));
  if (withCharacter) {
    GameObject& body = world.CreateObject("standIn");
    body.transform.SetPosition(Vec3(0, 0.75f, 0));
    AddMesh(body, engine::Primitives::Capsule(0.38f, 1.5f, 8, 2),
            engine::Material::Lit(Vec4(0.45f, 0.3f, 0.6f, 1)));
    // A child of the body, so its height adds to the body's: 0.75 + 0.95 puts the hat's centre 1.7
    // above the floor.
    GameObject& hat = world.CreateObject("hat", &body);
    hat.transform.SetLocalPosition(Vec3(0, 0.95f, 0));
    AddMesh(hat, engine::Primitives::Cone(0.42f, 0.6f, 8), engine::Material::Lit(Vec4(0.3f, 0.2f, 0.45f, 1)));
  }
}

// Places the camera at focus + offset and turns it back towards the focus. The pitch is the
// offset's angle above the horizontal, and the yaw uses the negated offset, the direction from
// camera to focus. The close-up offset (0, 3.2, -4.6) gives a pitch of about 34.8 degrees and a
// yaw of 0, looking along +z.
engine::Camera& MakeCamera(engine::World& world, const Vec3& focus, const Vec3& offset, float fov) {
  GameObject& o = world.CreateObject("camera");
  o.transform.SetPosition(focus + offset);
  const float pitch =
      std::atan2(offset.y, std::sqrt(offset.x * offset.x + offset.z * offset.z)) * engine::kRadToDeg;
  const float yaw = std::atan2(-offset.x, -offset.z) * engine::kRadToDeg;
  o.transform.SetEulerAngles(Vec3(pitch, yaw, 0));
  auto& camera = o.AddComponent<engine::Camera>();
  camera.fieldOfView = fov;
  camera.nearClip = 0.5f;
  camera.farClip = 200.0f;
  camera.isMain = true;
  camera.clearColor = Vec4(0.16f, 0.12f, 0.14f, 1.0f);
  return camera;
}

// The roots are copied to a list of pointers first, so that removing them cannot disturb the list
// being walked. The closing frame has zero length and adds no play time.
void Clear(engine::World& world) {
  std::vector<GameObject*> roots;
  for (const auto& r : world.Roots()) roots.push_back(r.get());
  for (GameObject* r : roots) world.Remove(*r);
  world.RunFrame(0.0f);
}

// Runs one more frame to draw the picture, so the effect is one kFrame older than Stage left it.
// Returns false if the pixels cannot be read or the PNG cannot be written; the statistics are
// printed in the second case too.
bool Take(engine::World& world, engine::Window& window, const std::string& path) {
  world.RunFrame(kFrame);
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  if (!window.ReadPixels(pixels, width, height)) return false;
  window.Present();
  const bool ok = engine::WritePng(path, pixels, width, height);
  const auto& stats = world.System<engine::RenderSystem>().LastStats();
  std::printf("%s: %d draw calls, %lld triangles, %d particles, %d sprites\n", path.c_str(), stats.drawCalls,
              static_cast<long long>(stats.triangles), stats.particles, stats.sprites);
  return ok;
}

void Stage(engine::World& world, const std::shared_ptr<const content::EffectLibrary>& library,
           const Shot& shot, bool closeUp) {
  Clear(world);
  const std::string& name = shot.effect;
  const bool onCharacter = name == "burnEffects" || name == "shield" || name == "avatarAura" ||
                           name == "shieldStopEffect" || name == "muzzleFlash" || name == "avatarSword";
  BuildStage(world, onCharacter);
  Vec3 focus(0, 0.8f, 0);
  if (closeUp) {
    MakeCamera(world, focus, Vec3(0, 3.2f, -4.6f), 35.0f);
  } else {
    MakeCamera(world, focus, MatchCamera::Offset(), MatchCamera::kFieldOfView);
  }
  const auto tmpl = content::BuildEffectTemplate(library, name);
  if (name == "fireball") {
    GameObject& f = world.Instantiate(tmpl, Vec3(-3, 0.8f, 0), engine::QuatFromEuler(Vec3(0, 90, 0)));
    for (float t = 0; t < shot.seconds; t += kFrame) {
      f.transform.SetPosition(Vec3(-3 + 7 * t, 0.8f, 0));
      world.RunFrame(kFrame);
    }
  } else if (name == "footprint") {
    for (int i = 0; i < 8; ++i) {
      GameObject& p = world.Instantiate(tmpl);
      const float side = (i % 2) ? -1.0f : 1.0f;
      p.transform.SetPosition(Vec3(-2.0f + 0.45f * i, 0.02f, 0.12f * side));
      p.transform.SetEulerAngles(Vec3(90, 90, 0));
      p.transform.SetLocalScale(Vec3(side * -0.075f, 0.075f, 0.075f));
      auto* sprite = p.GetComponent<engine::Sprite>();
      sprite->color.w = 0.65f - 0.05f * (8 - i);
    }
    world.RunFrame(kFrame);
  } else {
    Vec3 at(0, 0, 0);
    Vec3 euler(0);
    if (name == "muzzleFlash") at = Vec3(0.6f, 1.0f, 0), euler = Vec3(0, 90, 0);
    if (name == "hit") at = Vec3(0, 0.8f, 0), euler = Vec3(-90, 0, 90);
    if (name == "shield" || name == "shieldStopEffect") at = Vec3(0, 1, 0);
    if (name == "avatarSword") at = Vec3(0.55f, 0.7f, 0.2f), euler = Vec3(0, 0, -20);
    GameObject& e = world.Instantiate(tmpl, at, engine::QuatFromEuler(euler));
    content::PlayWholeEffect(e);
    for (float t = 0; t < shot.seconds; t += kFrame) world.RunFrame(kFrame);
  }
}

}  // namespace

// Exit codes: 2 for a missing output folder argument, 1 when the window, an effect file or a
// picture fails, 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: effect_shots OUT_DIR [EFFECT ...]\n");
    return 2;
  }
  const std::string out = argv[1];
  std::filesystem::create_directories(out);
  // The trap is taken twice because its loop has two phases: 0.6 seconds falls in the eruption,
  // 4.4 in the warning near the loop's end. The second needs its own label, or it would overwrite
  // the first one's files.
  std::vector<Shot> shots = {{"fireball", 0.6f},
                             {"muzzleFlash", 0.07f},
                             {"hit", 0.08f},
                             {"explosion", 0.16f},
                             {"burnEffects", 0.9f},
                             {"deathEffects", 0.25f},
                             {"shield", 0.9f},
                             {"shieldStopEffect", 0.1f},
                             {"avatarAura", 0.9f},
                             {"avatarSword", 0.6f},
                             {"footprint", 0.1f},
                             {"trap", 0.6f},
                             {"trap", 4.4f, "trapWarning"},
                             {"lavaGlow", 3.5f}};
  if (argc > 2) {
    std::vector<Shot> chosen;
    for (int i = 2; i < argc; ++i) {
      for (const Shot& s : shots) {
        // Matches effect or label, so "trap" picks both trap shots and "trapWarning" just the
        // second. Shots follow the order of the arguments, and a name that matches nothing adds
        // none.
        if (s.effect == argv[i] || s.label == argv[i]) chosen.push_back(s);
      }
    }
    shots = chosen;
  }
  try {
    engine::World world(3);
    auto window = engine::Window::Create(world, engine::WindowOptions{});
    if (!window) return 1;
    const auto library =
        content::EffectLibrary::Load(engine::Resources(engine::Resources::FindAssetsDir("")));
    for (const Shot& shot : shots) {
      for (bool closeUp : {false, true}) {
        Stage(world, library, shot, closeUp);
        if (!Take(world, *window,
                  out + "/" + (shot.label.empty() ? shot.effect : shot.label) +
                      (closeUp ? "_close.png" : "_match.png")))
          return 1;
      }
    }
    // Empties the world while the window and the library still exist; both are destroyed before
    // `world` when the block ends.
    Clear(world);
  } catch (const engine::AuthoringError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
