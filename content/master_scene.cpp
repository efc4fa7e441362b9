#include "content/master_scene.h"

#include <memory>
#include <string>

#include "content/arena_builder.h"
#include "content/hud_style.h"
#include "content/interface_sounds.h"
#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "front_end/menu/master_manager.h"
#include "front_end/records/language_manager.h"
#include "front_end/records/save_load_manager.h"
#include "match/match_vocabulary.h"
#include "services/advertisement_manager.h"
#include "services/game_service_manager.h"

namespace content {

namespace {

using engine::GameObject;
using engine::UiPlacement;
using engine::Vec2;
using engine::Vec4;
using engine::World;

constexpr Vec2 kReference{1920.0f, 1080.0f};
// Above every other canvas: the menu's and the match HUD's keep the default order 0.
constexpr int kOverlaySortOrder = 1000;
const Vec4 kNight{0.07f, 0.035f, 0.025f, 1.0f};
const Vec4 kHalo{1.0f, 0.36f, 0.08f, 0.1f};
const Vec4 kGlow{1.0f, 0.42f, 0.1f, 0.35f};
const Vec4 kEmber{1.0f, 0.62f, 0.2f, 1.0f};

// The overlay's caption: the language table's "loading" text. The overlay outlives every scene
// change, so the caption follows the table whenever another language is loaded into it.
class LoadingCaption : public engine::Component {
 public:
  void OnFrame() override {
    const LanguageManager* languages = LanguageManager::instance.Get();
    engine::Label* label = Object().GetComponent<engine::Label>();
    if (!languages || !label || languages->LoadedResource() == shown_) return;
    shown_ = languages->LoadedResource();
    label->SetText(languages->GetString("loading"));
  }

 private:
  std::string shown_;
};

// The covering panel: a full-screen dark warm panel with a glowing ember in its middle and the
// loading caption under it. Returns the panel's object, whose opacity group the overlay's clips
// fade.
GameObject& BuildOverlay(World& w, GameObject& root) {
  engine::SpriteLibrary& sprites = w.System<engine::CanvasSystem>().Sprites();
  engine::UiImage& panel = engine::ui::CreateImage(
      w, root, "Loading Overlay", UiPlacement{Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), kReference}, kNight);
  panel.Object().GetComponent<engine::UiRect>()->StretchToParent();
  // Hidden until the animator's first pose; a branch at opacity 0 takes no presses.
  panel.Object().AddComponent<engine::OpacityGroup>().SetOpacity(0.0f);

  GameObject& ember = engine::ui::CreateElement(
      w, panel.Object(), "Ember", UiPlacement{Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(220.0f)});
  ember.AddComponent<engine::OpacityGroup>();
  engine::UiImage& halo = engine::ui::CreateImage(
      w, ember, "Halo", UiPlacement{Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(420.0f)}, kHalo);
  halo.SetSprite(sprites.Circle(420));
  engine::UiImage& glow = engine::ui::CreateImage(
      w, ember, "Glow", UiPlacement{Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(220.0f)}, kGlow);
  glow.SetSprite(sprites.Circle(220));
  engine::UiImage& core = engine::ui::CreateImage(
      w, ember, "Core", UiPlacement{Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(84.0f)}, kEmber);
  core.SetSprite(sprites.Circle(84));
  HudLabel(w, panel.Object(), "Loading Caption", UiPlacement{Vec2(0.5f), Vec2(0.5f), Vec2(0.0f, -260.0f), Vec2(900.0f, 70.0f)},
           48.0f)
      .Object()
      .AddComponent<LoadingCaption>();
  return panel.Object();
}

}  // namespace

GameObject& CreateStartUpObject(World& world) {
  engine::AnimationLibrary* library = world.FindSystem<engine::AnimationLibrary>();
  if (!library)
    library = &world.AddSystem(std::make_unique<engine::AnimationLibrary>(world, ContentResources(world)));
  const auto controller = library->Controller(kLoadingOverlayController);

  engine::Canvas& canvas = engine::ui::CreateCanvas(world, "Startup", kReference);
  canvas.SetSortOrder(kOverlaySortOrder);
  GameObject& startup = canvas.Object();
  // Switched off while it is filled: MasterManager's start-up step runs once everything it uses is
  // on the object, the overlay's animator among them.
  startup.SetActive(false);
  BuildOverlay(world, startup);
  startup.AddComponent<SaveLoadManager>();
  startup.AddComponent<LanguageManager>();
  engine::Animator& overlay = startup.AddComponent<engine::Animator>(controller);
  startup.AddComponent<MasterManager>().animator = &overlay;
  AddSoundManager(world, startup);
  startup.AddComponent<AdvertisementManager>();
  startup.AddComponent<GameServiceManager>();
  startup.SetActive(true);
  return startup;
}

GameObject& CreateStartUpObject(World& world, int mapId) {
  GameObject& startup = CreateStartUpObject(world);
  if (MasterManager* master = startup.GetComponent<MasterManager>()) {
    master->activeMapId = mapId;
    master->mapName = mapId == 1 ? SceneNames::kGameSceneNewMap : SceneNames::kGameScene;
  }
  if (auto* overlay = startup.GetComponent<engine::Animator>()) overlay->Play("Hidden");
  return startup;
}

void RegisterMasterScene(World& world) {
  world.RegisterScene(SceneNames::kMaster, [](World& w) { CreateStartUpObject(w); });
}

}  // namespace content
