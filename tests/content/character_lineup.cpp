// Character line-up pictures: every catalogue character with its default weapon under the match
// camera, close-ups of the figures and of the display models holding each weapon, and a side view
// of the hand mounts. Run on a display (a virtual one: xvfb-run -a); writes one PNG per picture
// into the folder given and fails if a picture cannot be drawn or written.
//
//   character_lineup OUTPUT_DIR

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/character_content.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform.h"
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

// Points the camera object from `eye` at `target`.
void LookAt(GameObject& camera, const Vec3& eye, const Vec3& target) {
  // Yaw is measured from +z towards +x, and pitch is negated because a positive pitch looks down.
  // An eye at (0, 3, -7.5) aimed at (0, 1, 0) gives d.y of about -0.26, hence a pitch of about 15
  // degrees and a yaw of 0. `eye` and `target` must differ, or the direction cannot be normalised.
  const Vec3 d = glm::normalize(target - eye);
  const float yaw = std::atan2(d.x, d.z) / engine::kDegToRad;
  const float pitch = -std::asin(d.y) / engine::kDegToRad;
  camera.transform.SetPosition(eye);
  camera.transform.SetEulerAngles(Vec3(pitch, yaw, 0));
}

// Only a drawn surface: it has no collider, so nothing in the pictures stands on it physically.
void Floor(engine::World& world, const Vec3& centre, float size, const Vec4& colour) {
  GameObject& floor = world.CreateObject("floor");
  floor.transform.SetPosition(centre);
  floor.AddComponent<engine::MeshRenderer>(engine::Primitives::Grid(size, size, 8),
                                           engine::Material::Lit(colour));
}

// A match character at rest (shield and portal off), weapon in hand.
GameObject& PlaceCharacter(engine::World& world, const content::CharacterContent& content, int id, bool run,
                           const Vec3& position, float yaw) {
  // The id must be one the content knows, because the result is used without a null check. The
  // callers take it from `Characters()`.
  const content::CharacterTemplates* t = content.FindCharacter(id);
  GameObject& c = world.Instantiate(t->player, position, engine::QuatFromEuler(Vec3(0, yaw, 0)));
  c.FindInHierarchy(CharacterNodes::kShield)->SetActive(false);
  // The default weapon is stored in the look and not read from the templates, so the look with
  // this id is searched for in the list.
  for (const auto& look : content.Characters()) {
    if (look.id == id) {
      content::CharacterContent::MountWeapon(world, *content.FindWeapon(look.defaultWeapon),
                                             *c.FindInHierarchy(CharacterNodes::kRightHandSlot));
    }
  }
  if (run) c.GetComponent<engine::Animator>()->SetBool("Run", true);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit codes: 2 for a missing argument, 1 when there is no window or a picture failed, 0 when
  // all pictures were written.
  if (argc < 2) {
    std::fprintf(stderr, "usage: character_lineup OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);

  engine::World world(7);
  engine::PlatformConfig config;
  config.headless = false;
  world.AddSystem(std::make_unique<engine::Platform>(world, config));
  // The returned reference is dropped on purpose: the call is there so that the input system is in
  // the world before the window is created.
  world.System<engine::InputSystem>();
  engine::WindowOptions options;
  // The world advances by a fixed step whatever the real time, so waiting for the display's
  // refresh would only slow the run.
  options.vsync = false;
  auto window = engine::Window::Create(world, options);
  if (!window) {
    std::fprintf(stderr, "character_lineup: no window (run under xvfb-run -a)\n");
    return 1;
  }
  auto& content = world.System<content::CharacterContent>();
  auto& render = world.System<engine::RenderSystem>();
  const int count = static_cast<int>(content.Characters().size());

  GameObject& cameraObject = world.CreateObject("camera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.isMain = true;
  camera.clearColor = Vec4(0.16f, 0.12f, 0.12f, 1.0f);

  // Group 1 at the origin: the line-up under the match camera, every other one running.
  Floor(world, Vec3(0), 40.0f, Vec4(0.55f, 0.45f, 0.36f, 1.0f));
  for (int i = 0; i < count; ++i) {
    // Centres the row on x = 0 for any count. With eight characters the first stands at -3.5 * 2.1
    // = -7.35 and the last at +7.35.
    const float x = (static_cast<float>(i) - (count - 1) * 0.5f) * 2.1f;
    PlaceCharacter(world, content, content.Characters()[static_cast<size_t>(i)].id, i % 2 == 1,
                   Vec3(x, 0, (i % 2) * 1.2f), i % 2 ? 0.0f : 180.0f + 25.0f);
  }
  // Group 2 at x = 100: the figures close up, facing the camera.
  const Vec3 closeUp(100, 0, 0);
  Floor(world, closeUp, 30.0f, Vec4(0.5f, 0.42f, 0.36f, 1.0f));
  for (int i = 0; i < count; ++i) {
    // Rows of four, with the column from the remainder and the row from whole-number division.
    // Character 5 lands in column 1 of row 1, at x = -0.75 and z = 2.2.
    const float x = (static_cast<float>(i % 4) - 1.5f) * 1.5f;
    const float z = (i / 4) * 2.2f;
    PlaceCharacter(world, content, content.Characters()[static_cast<size_t>(i)].id, false,
                   closeUp + Vec3(x, 0, z), 180.0f + 15.0f);
  }
  // Group 3 at x = 200: display models holding every weapon at "Dummy Prop Right", seen from the
  // side so that the mount's direction shows.
  const Vec3 mounts(200, 0, 0);
  Floor(world, mounts, 30.0f, Vec4(0.45f, 0.42f, 0.4f, 1.0f));
  const int weapons = static_cast<int>(content.Weapons().size());
  for (int i = 0; i < weapons; ++i) {
    // Wraps round the characters, so having more weapons than characters only repeats a figure.
    const auto& look = content.Characters()[static_cast<size_t>(i % count)];
    GameObject& m =
        world.Instantiate(content.FindCharacter(look.id)->model,
                          mounts + Vec3((static_cast<float>(i) - (weapons - 1) * 0.5f) * 1.3f, 0, 0),
                          engine::QuatFromEuler(Vec3(0, 90, 0)));
    content::CharacterContent::MountWeapon(world,
                                           *content.FindWeapon(content.Weapons()[static_cast<size_t>(i)].id),
                                           *m.FindInHierarchy(CharacterNodes::kDisplayHand));
  }

  // Group 4 at x = 300: the character's own effects: spawning (portal and shield), the avatar
  // power-up (flying, sword, aura), burning, and the death burst.
  const Vec3 effects(300, 0, 0);
  Floor(world, effects, 30.0f, Vec4(0.42f, 0.36f, 0.32f, 1.0f));
  // Kept as a function and run just before its own shot, because the effects are short. The shots
  // listed ahead of it simulate about 2.7 seconds, and effects started here at once would have
  // played on through all of them. It captures locals of `main` by reference, which is fine as it
  // is called only inside `main`.
  const auto startEffects = [&] {
    // The return type is spelled out because a lambda would otherwise deduce a plain object and
    // try to copy the character instead of referring to it.
    auto place = [&](int index, float x) -> GameObject& {
      return PlaceCharacter(world, content, content.Characters()[static_cast<size_t>(index % count)].id,
                            false, effects + Vec3(x, 0, 0), 180.0f + 20.0f);
    };
    GameObject& spawning = place(0, -3.3f);
    spawning.FindInHierarchy(CharacterNodes::kShield)->SetActive(true);
    spawning.GetComponent<engine::Animator>()->SetTrigger("StartSpawn");
    // The portal has an animator of its own, so the trigger on the body does not open it. Both are
    // started together to keep them in step.
    spawning.FindChild(CharacterNodes::kSpawnPortal)
        ->GetComponent<engine::Animator>()
        ->Play("SpawnAnimationPortal");
    GameObject& avatar = place(3, -1.1f);
    avatar.GetComponent<engine::Animator>()->SetBool("IsFlying", true);
    avatar.FindChild(CharacterNodes::kAvatarSword)->SetActive(true);
    avatar.FindChild(CharacterNodes::kAvatarAura)->GetComponent<engine::ParticleSystem>()->Play();
    GameObject& burning = place(5, 1.1f);
    for (const auto& child : burning.FindChild(CharacterNodes::kBurnEffects)->Children()) {
      child->GetComponent<engine::ParticleSystem>()->Play();
    }
    GameObject& dying = place(6, 3.3f);
    for (const auto& child : dying.FindChild(CharacterNodes::kDeathEffects)->Children()) {
      child->GetComponent<engine::ParticleSystem>()->Play();
    }
    // Hides the figure so that only the burst is seen. The death effects hang from the root beside
    // `model`, not below it, so they keep playing.
    dying.FindChild(CharacterNodes::kModel)->SetActive(false);
  };

  // Group 5 at x = 400: poses held still: cast (arm up), hit (recoil), run (lean), and the display
  // model's celebration.
  const Vec3 poses(400, 0, 0);
  Floor(world, poses, 30.0f, Vec4(0.5f, 0.44f, 0.38f, 1.0f));
  {
    const struct {
      const char* state;
      float time;
    } held[] = {{"Cast", 0.22f}, {"Hit", 0.2f}, {"Run", 0.1f}, {"Spawn", 0.6f}};
    // Uses the characters at indexes 1 to 4, so the list must hold at least five. They stand from
    // x = -3.3 to 1.65, which leaves 3.3 free for the display model.
    for (int i = 0; i < 4; ++i) {
      GameObject& c = PlaceCharacter(world, content, content.Characters()[static_cast<size_t>(i + 1)].id, false,
                                     poses + Vec3(-3.3f + 1.65f * static_cast<float>(i), 0, 0), 270.0f - 30.0f);
      auto* animator = c.GetComponent<engine::Animator>();
      animator->Play(held[i].state, 0, held[i].time);
      // A speed of zero after `Play` freezes the chosen moment. Without it the pose would run on
      // during the shots taken before this group's own.
      animator->SetSpeed(0.0f);
    }
    GameObject& m = world.Instantiate(content.FindCharacter(7)->model, poses + Vec3(3.3f, 0, 0),
                                      engine::QuatFromEuler(Vec3(0, 180 + 30, 0)));
    // Character 7 and weapon 8 must exist in the content: neither lookup is checked before use.
    content::CharacterContent::MountWeapon(world, *content.FindWeapon(8),
                                           *m.FindInHierarchy(CharacterNodes::kDisplayHand));
    auto* animator = m.GetComponent<engine::Animator>();
    animator->Play("Celebrate", 0, 0.25f);
    animator->SetSpeed(0.0f);
  }

  struct Shot {
    const char* name;
    Vec3 eye, target;
    float fov;
    float seconds;
    // The default lets shots that need no preparation leave out the last initialiser, and the loop
    // tests for an empty function before calling it.
    std::function<void()> prepare = nullptr;
  };
  // The order matters, since the world is never reset between shots: each picture shows its group
  // after the simulated time of all earlier shots plus its own.
  const std::vector<Shot> shots{
      {"lineup_match_camera", MatchCamera::Offset(), Vec3(0), 20.0f, 1.0f},
      {"closeup_front", closeUp + Vec3(0, 2.6f, -6.5f), closeUp + Vec3(0, 1.0f, 1.0f), 35.0f, 0.6f},
      {"closeup_above", closeUp + Vec3(0, 8.0f, -4.0f), closeUp + Vec3(0, 0.6f, 1.1f), 40.0f, 0.4f},
      {"weapons_side", mounts + Vec3(0, 1.6f, -8.5f), mounts + Vec3(0, 1.1f, 0), 40.0f, 0.5f},
      {"weapons_close_left", mounts + Vec3(-3.9f, 1.5f, -3.6f), mounts + Vec3(-3.9f, 1.2f, 0), 40.0f, 0.2f},
      {"effects", effects + Vec3(0, 3.2f, -7.5f), effects + Vec3(0, 1.0f, 0), 35.0f, 0.6f, startEffects},
      {"poses", poses + Vec3(0, 3.0f, -7.5f), poses + Vec3(0, 1.0f, 0), 38.0f, 0.1f},
      {"weapons_close_right", mounts + Vec3(3.2f, 1.5f, -3.6f), mounts + Vec3(3.2f, 1.2f, 0), 40.0f, 0.2f},
  };
  int failures = 0;
  for (const Shot& shot : shots) {
    if (shot.prepare) shot.prepare();
    LookAt(cameraObject, shot.eye, shot.target);
    camera.fieldOfView = shot.fov;
    // Must come to at least one frame, or nothing new is drawn from the moved camera. The shortest
    // shots, at 0.1 s, give 6.
    const int frames = static_cast<int>(shot.seconds * 60.0f);
    for (int f = 0; f < frames; ++f) {
      world.RunFrame(1.0f / 60.0f);
      window->AfterFrame();
      // The last frame is held back from presenting, because a swap may discard the drawn image
      // before `ReadPixels` gets it. The `Present` at the end of the loop body then shows it.
      if (f + 1 < frames) window->Present();
    }
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    const std::string path = (out / (std::string(shot.name) + ".png")).string();
    // The order of the two calls counts: a failed read skips the write, so no file is made from
    // empty pixels. A failure is counted and the remaining shots are still taken.
    if (!window->ReadPixels(pixels, width, height) || !engine::WritePng(path, pixels, width, height)) {
      ++failures;
    } else {
      std::printf("%s: %d draw calls, %lld triangles\n", path.c_str(), render.LastStats().drawCalls,
                  static_cast<long long>(render.LastStats().triangles));
    }
    window->Present();
  }
  return failures == 0 ? 0 : 1;
}
