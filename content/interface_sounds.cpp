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

InterfaceSound Find(const jr::Json& manifest, const std::string& file, const char* name) {
  const jr::Place top{file, ""};
  const jr::Json& sounds = jr::Required(top, manifest, "sounds");
  if (!sounds.is_array()) jr::Fail(top.At("sounds"), "expected a list");
  for (size_t i = 0; i < sounds.size(); ++i) {
    const jr::Json& entry = sounds[i];
    if (!entry.is_object() || !entry.contains("name") || entry["name"] != name) continue;
    const jr::Place place = top.At("sounds").Index(i);
    return InterfaceSound{jr::Text(place, entry, "file"),
                          jr::Number(place, entry, "volume", 0.0f, 1.0f, 1.0f)};
  }
  jr::Fail(top.At("sounds"), std::string("no sound named \"") + name + "\"");
}

}  // namespace

InterfaceSounds ReadInterfaceSounds(std::string_view text, const std::string& file) {
  const jr::Json manifest = jr::ParseText(text, file);
  InterfaceSounds sounds;
  sounds.buttonClick = Find(manifest, file, "buttonClick");
  sounds.buySuccess = Find(manifest, file, "buySuccess");
  sounds.buyFail = Find(manifest, file, "buyFail");
  sounds.accountLevelUp = Find(manifest, file, "accountLevelUp");
  sounds.menuMusic = Find(manifest, file, "menuMusic");
  return sounds;
}

SoundManager& AddSoundManager(engine::World& world, engine::GameObject& startup) {
  const engine::Resources& resources = ContentResources(world);
  const std::string manifestFile = std::string(kManifest);
  const std::optional<std::string> text = resources.LoadText(kManifest);
  if (!text) jr::Fail(jr::Place{manifestFile, ""}, "missing");
  const InterfaceSounds sounds = ReadInterfaceSounds(*text, manifestFile);
  engine::AudioSystem& audio = world.System<engine::AudioSystem>();

  const auto source = [&](const char* objectName, const InterfaceSound& sound) -> engine::AudioSource& {
    engine::GameObject& object = world.CreateObject(objectName, &startup);
    auto& s = object.AddComponent<engine::AudioSource>(audio.LoadClip(sound.file));
    s.SetVolume(sound.volume);
    return s;
  };
  SoundManager& manager = startup.AddComponent<SoundManager>();
  manager.fadeInTime = kFadeInTime;
  manager.buttonSource = &source("Button Sound", sounds.buttonClick);
  manager.itemBuySource = &source("Item Buy Sound", sounds.buySuccess);
  manager.itemBuyFailSource = &source("Item Buy Fail Sound", sounds.buyFail);
  manager.menuLevelUpSound = &source("Menu Level Up Sound", sounds.accountLevelUp);
  engine::AudioSource& loop = source("Menu Background Loop", sounds.menuMusic);
  loop.SetLoop(true);
  loop.SetGroup(engine::AudioGroup::kMusic);
  manager.menuBgLoop = &loop;
  return manager;
}

}  // namespace content
