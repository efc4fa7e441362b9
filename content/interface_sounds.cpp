#include "content/interface_sounds.h"

#include <string>

#include "content/arena_builder.h"
#include "content/json_read.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/resources.h"
#include "front_end/menu/sound_manager.h"

namespace content {

namespace {

namespace jr = json_read;

constexpr const char* kManifest = "Sounds/sounds.json";
// Seconds: a menu fade lasts 0.6 × this, a match music fade 0.9 ×.
constexpr int32_t kFadeInTime = 2;

struct ManifestSound {
  std::string file;
  float volume = 1.0f;
};

ManifestSound Find(const jr::Json& manifest, const std::string& file, const char* name) {
  const jr::Place top{file, ""};
  const jr::Json& sounds = jr::Required(top, manifest, "sounds");
  if (!sounds.is_array()) jr::Fail(top.At("sounds"), "expected a list");
  for (size_t i = 0; i < sounds.size(); ++i) {
    const jr::Json& entry = sounds[i];
    if (!entry.is_object() || !entry.contains("name") || entry["name"] != name) continue;
    const jr::Place place = top.At("sounds").Index(i);
    return ManifestSound{jr::Text(place, entry, "file"),
                         jr::Number(place, entry, "volume", 0.0f, 1.0f, 1.0f)};
  }
  jr::Fail(top.At("sounds"), std::string("no sound named \"") + name + "\"");
}

}  // namespace

SoundManager& AddSoundManager(engine::World& world, engine::GameObject& startup) {
  const engine::Resources& resources = ContentResources(world);
  const std::string manifestFile = std::string(kManifest);
  const std::optional<std::string> text = resources.LoadText(kManifest);
  if (!text) jr::Fail(jr::Place{manifestFile, ""}, "missing");
  const jr::Json manifest = jr::ParseText(*text, manifestFile);
  engine::AudioSystem& audio = world.System<engine::AudioSystem>();

  const auto source = [&](const char* objectName, const char* soundName) -> engine::AudioSource& {
    const ManifestSound sound = Find(manifest, manifestFile, soundName);
    engine::GameObject& object = world.CreateObject(objectName, &startup);
    auto& s = object.AddComponent<engine::AudioSource>(audio.LoadClip(sound.file));
    s.SetVolume(sound.volume);
    return s;
  };
  SoundManager& manager = startup.AddComponent<SoundManager>();
  manager.fadeInTime = kFadeInTime;
  manager.buttonSource = &source("Button Sound", "buttonClick");
  manager.itemBuySource = &source("Item Buy Sound", "buySuccess");
  manager.itemBuyFailSource = &source("Item Buy Fail Sound", "buyFail");
  manager.menuLevelUpSound = &source("Menu Level Up Sound", "accountLevelUp");
  engine::AudioSource& loop = source("Menu Background Loop", "menuMusic");
  loop.SetLoop(true);
  manager.menuBgLoop = &loop;
  return manager;
}

}  // namespace content
