#include "content/match_scene.h"

#include <memory>
#include <string>
#include <utility>

#include "content/arena_builder.h"
#include "content/arena_layout.h"
#include "content/character_content.h"
#include "content/effect_library.h"
#include "content/effect_templates.h"
#include "content/game_over_screen.h"
#include "content/hud_layout.h"
#include "content/hud_style.h"
#include "content/joystick_hud.h"
#include "content/lava_preview.h"
#include "content/master_scene.h"
#include "content/pause_panel.h"
#include "content/prompt_badge.h"
#include "content/talent_icons.h"
#include "content/talent_panel.h"
#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/vertical_list.h"
#include "front_end/records/catalogue.h"
#include "match/avatar_powerup.h"
#include "match/camera_manager.h"
#include "match/match_manager.h"
#include "match/match_vocabulary.h"
#include "match/projectile.h"
#include "match_ui/character_hud.h"
#include "match_ui/control_prompts.h"
#include "match_ui/gui_manager.h"
#include "match_ui/hud_controls.h"
#include "match_ui/joystick.h"
#include "match_ui/ranking_item.h"
#include "match_ui/talent_button.h"

namespace content {

namespace {

using engine::GameObject;
using engine::UiPlacement;
using engine::Vec2;
using engine::Vec4;
using engine::World;

// The HUD's positions and sizes are in units of this reference size, the same one the start-up
// overlay's canvas uses.
constexpr Vec2 kHudReference{1920.0f, 1080.0f};
constexpr const char* kMatchMusic = "Sounds/match_music.wav";
constexpr const char* kFireballImpact = "Sounds/fireball_impact.wav";
constexpr const char* kOverheadBarController = "Animations/overhead_bar.json";
const Vec4 kPanel{0.08f, 0.05f, 0.04f, 0.72f};

// Shortens the many placements below. Where anchor and pivot are the same corner, the position is
// the inset from that corner, with y growing upwards: an element at the top needs a negative y to
// come into view.
UiPlacement Place(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) { return {anchor, pivot, position, size}; }

// A bar of three layers in one place: a dark track, the trailing fill and the leading fill (both
// horizontal, empty at first). Returns the trailing and the leading fill.
std::pair<engine::UiImage*, engine::UiImage*> FillBar(World& w, GameObject& parent, const char* name,
                                                     const UiPlacement& at, int radius, const Vec4& trailing,
                                                     const Vec4& leading) {
  engine::SpriteLibrary& sprites = w.System<engine::CanvasSystem>().Sprites();
  engine::UiImage& track = engine::ui::CreateImage(w, parent, std::string(name) + " Track", at, kPanel);
  track.SetSprite(sprites.RoundedRect(radius));
  track.SetType(engine::ImageType::kSliced);
  engine::UiImage* fills[2] = {};
  // The order matters twice. Later siblings draw over earlier ones, so the leading fill covers the
  // trailing one, which shows only where it is longer. The same order gives the returned pair,
  // which callers unpack as delayed first, then fill; swapping the entries would hand each driver
  // the wrong image.
  const std::pair<const char*, Vec4> layers[] = {{" Delayed Fill", trailing}, {" Fill", leading}};
  for (int i = 0; i < 2; ++i) {
    engine::UiImage& fill = engine::ui::CreateImage(w, parent, std::string(name) + layers[i].first, at, layers[i].second);
    fill.SetSprite(sprites.RoundedRect(radius));
    fill.SetFill(engine::FillMethod::kHorizontal);
    fill.SetFillAmount(0.0f);
    fills[i] = &fill;
  }
  return {fills[0], fills[1]};
}

// The fireball: the effect library's body and trails, with the game's Projectile on its root and
// its muzzle flash, hit and explosion effects and its impact sound.
engine::ObjectTemplate FireballTemplate(World& w) {
  // The four effect templates are built once here and shared by every fireball made from the
  // returned template.
  const std::shared_ptr<const EffectLibrary>& effects = w.System<CharacterContent>().Effects();
  const engine::ObjectTemplate body = BuildEffectTemplate(effects, "fireball");
  const engine::ObjectTemplate muzzle = BuildEffectTemplate(effects, "muzzleFlash");
  const engine::ObjectTemplate hit = BuildEffectTemplate(effects, "hit");
  const engine::ObjectTemplate explosion = BuildEffectTemplate(effects, "explosion");
  // Without an audio system the clip stays default-constructed and the template is still built, so
  // a world without sound can run a match.
  engine::AudioClip impact;
  if (auto* audio = w.FindSystem<engine::AudioSystem>()) impact = audio->LoadClip(kFireballImpact);
  // Everything is captured by value because the template is stored in the MatchManager and runs
  // long after this function has returned.
  return engine::ObjectTemplate("Fireball", [body, muzzle, hit, explosion, impact](GameObject& root) {
    body.BuildInto(root);
    Projectile& fireball = root.AddComponent<Projectile>();
    fireball.muzzlePrefab = muzzle;
    fireball.hitPrefab = hit;
    fireball.explosionEffect = explosion;
    // A trail name with no matching child is skipped, so the list can be shorter than
    // kFireballTrails but never holds null.
    for (const char* trail : kFireballTrails) {
      if (GameObject* node = root.FindChild(trail)) fireball.trails.push_back(node);
    }
    // The body and collider are looked up, not added: they have to come from the effect's own
    // template, which is why it is built into the root before this point.
    fireball.rigidbody = root.GetComponent<engine::RigidBody>();
    fireball.collider = root.GetComponent<engine::Collider>();
    fireball.audioSource1 = &root.AddComponent<engine::AudioSource>();
    fireball.explosionClip = impact;
  });
}

// The match HUD over the arena; returns its controller.
GUIManager& BuildHud(World& w) {
  engine::SpriteLibrary& sprites = w.System<engine::CanvasSystem>().Sprites();
  engine::Canvas& canvas = engine::ui::CreateCanvas(w, "Match HUD", kHudReference);
  GameObject& root = canvas.Object();
  GUIManager& gui = root.AddComponent<GUIManager>();

  // The fade group: everything of the HUD, off and transparent until the match fades it in.
  GameObject& group = engine::ui::CreateElement(w, root, "HUD Group", Place(Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), kHudReference));
  group.GetComponent<engine::UiRect>()->StretchToParent();
  group.AddComponent<engine::OpacityGroup>().SetOpacity(0.0f);
  gui.canvas = &group;

  GameObject& ranking =
      engine::ui::CreateElement(w, group, "Ranking", Place(Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f), Vec2(24.0f, -24.0f), Vec2(360.0f, 600.0f)));
  auto& list = ranking.AddComponent<engine::VerticalList>();
  list.SetSpacing(4.0f);
  list.SetControlsChildWidth(true);
  list.SetClipsOverflow(true);  // HudLayout ends the list above the joystick
  gui.rankingContainer = &ranking;
  gui.rankingItemPrefab = RankingRowTemplate();
  gui.characterHUDPrefab = OverheadBarTemplate();

  // The experience bar, top centre: a track, the trailing fill, the leading fill and the level.
  const UiPlacement bar = Place(Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f, -28.0f), Vec2(640.0f, 30.0f));
  const auto [xpDelayed, xpFill] =
      FillBar(w, group, "XP", bar, 12, Vec4(1.0f, 0.85f, 0.55f, 0.9f), Vec4(1.0f, 0.55f, 0.12f, 1.0f));
  gui.xpDelayedFill = xpDelayed;
  gui.xpFill = xpFill;
  engine::Label& level = HudLabel(w, group, "Level", Place(Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f, -62.0f), Vec2(300.0f, 44.0f)),
                                  34.0f, engine::TextAlign::kCenter);
  level.SetText("LVL 1");
  gui.levelText = &level;

  // The cast button, bottom right, with the fireball's cooldown over it; the joystick, bottom left.
  const UiPlacement ring = Place(Vec2(1.0f, 0.0f), Vec2(1.0f, 0.0f), Vec2(-60.0f, 60.0f), Vec2(180.0f, 180.0f));
  engine::Button& cast = engine::ui::CreateButton(w, group, "Fireball Button", ring, "", Vec4(0.95f, 0.45f, 0.1f, 0.85f));
  if (auto* face = cast.Object().GetComponent<engine::UiImage>()) face->SetSprite(sprites.Circle(180));
  engine::UiImage& cooldown = engine::ui::CreateImage(w, cast.Object(), "Fireball Cooldown",
                                                      Place(Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(180.0f, 180.0f)),
                                                      Vec4(0.05f, 0.03f, 0.02f, 0.7f));
  cooldown.SetSprite(sprites.Circle(180));
  cooldown.SetFill(engine::FillMethod::kRadial360);
  cooldown.SetFillAmount(0.0f);
  cooldown.SetBlocksInput(false);  // presses go through to the button
  gui.fireballCooldownImage = &cooldown;
  // The cast's key or pad button, low on the face where the circle is still wide enough for it.
  auto& castPrompts = cast.Object().AddComponent<ControlPrompts>();
  AddPromptBadge(w, cast.Object(), Place(Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f, 22.0f), Vec2(44.0f, 44.0f)),
                 castPrompts, ControlPrompts::Control::kFireball, 28.0f, 112.0f);
  GameObject& stick = BuildJoystick(w, group);
  Joystick* joystick = stick.GetComponent<Joystick>();
  if (joystick) cast.Bind(*joystick, &Joystick::FireballPressed);

  GameObject& talentPanel = BuildTalentPanel(w, group, gui);
  BuildPausePanel(w, group, gui);
  HudControls& controls = root.AddComponent<HudControls>();
  controls.talentPanel = &talentPanel;
  talentPanel.GetComponent<ControlPrompts>()->hudControls = &controls;
  auto& layout = root.AddComponent<HudLayout>();
  layout.canvas = &canvas;
  layout.ranking = ranking.GetComponent<engine::UiRect>();
  layout.talentPanel = talentPanel.GetComponent<engine::UiRect>();
  layout.joystick = stick.GetComponent<engine::UiRect>();

  group.SetActive(false);
  return gui;
}

}  // namespace

// The world is taken from the row, since the recipe captures nothing and can be made before any
// world is at hand. The recipe fills in the RankingItem's two labels, through which a row's texts
// are set.
engine::ObjectTemplate RankingRowTemplate() {
  return engine::ObjectTemplate("Ranking Row", [](GameObject& row) {
    World& w = row.GetWorld();
    auto& rect = row.AddComponent<engine::UiRect>();
    rect.SetSize(Vec2(360.0f, 40.0f));
    engine::UiImage& back = engine::ui::CreateImage(w, row, "Back", Place(Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(360.0f, 40.0f)), kPanel);
    back.SetSprite(w.System<engine::CanvasSystem>().Sprites().RoundedRect(10));
    back.SetType(engine::ImageType::kSliced);
    // Follows the row's width, which the ranking list sets, instead of staying at the 360 given
    // above.
    back.Object().GetComponent<engine::UiRect>()->StretchToParent();
    RankingItem& item = row.AddComponent<RankingItem>();
    // At the row's own width of 360 the name spans 14 to 274 and the level 276 to 346, so the two
    // labels stay 2 units apart. Widening either one makes them overlap.
    item.nameText = &HudLabel(w, row, "Name", Place(Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(14.0f, 0.0f), Vec2(260.0f, 36.0f)),
                              26.0f, engine::TextAlign::kLeft);
    item.levelText = &HudLabel(w, row, "Level", Place(Vec2(1.0f, 0.5f), Vec2(1.0f, 0.5f), Vec2(-14.0f, 0.0f), Vec2(70.0f, 36.0f)),
                               26.0f, engine::TextAlign::kRight);
  });
}

engine::ObjectTemplate OverheadBarTemplate() {
  return engine::ObjectTemplate("Overhead Bar", [](GameObject& bar) {
    World& w = bar.GetWorld();
    auto& rect = bar.AddComponent<engine::UiRect>();
    rect.SetSize(Vec2(180.0f, 84.0f));
    CharacterHUD& hud = bar.AddComponent<CharacterHUD>();
    engine::SpriteLibrary& sprites = w.System<engine::CanvasSystem>().Sprites();
    // Drawn beneath the bar: the glow that tags a bot the player hit.
    engine::UiImage& tag = engine::ui::CreateImage(w, bar, "Tag", Place(Vec2(0.5f), Vec2(0.5f), Vec2(0.0f, -6.0f), Vec2(172.0f, 40.0f)),
                                                   Vec4(1.0f, 0.3f, 0.08f, 0.0f));
    tag.SetSprite(sprites.RoundedRect(12));
    tag.SetType(engine::ImageType::kSliced);
    hud.name = &HudLabel(w, bar, "Name", Place(Vec2(0.5f), Vec2(0.5f), Vec2(0.0f, 28.0f), Vec2(260.0f, 36.0f)), 26.0f,
                         engine::TextAlign::kCenter);
    const UiPlacement strip = Place(Vec2(0.5f), Vec2(0.5f), Vec2(0.0f, -6.0f), Vec2(160.0f, 30.0f));
    const auto [hpDelayed, hpFill] =
        FillBar(w, bar, "HP", strip, 10, Vec4(1.0f, 0.9f, 0.6f, 0.9f), Vec4(0.92f, 0.2f, 0.1f, 1.0f));
    hud.delayedHpFill = hpDelayed;
    hud.hpFill = hpFill;
    // The hit flash over the bar, the player's marker, the burning flame and the ring of a
    // fireball ready again: all clear until the bar's animator shows them.
    engine::UiImage& flash = engine::ui::CreateImage(w, bar, "Flash", strip, Vec4(1.0f, 1.0f, 1.0f, 0.0f));
    flash.SetSprite(sprites.RoundedRect(10));
    flash.SetType(engine::ImageType::kSliced);
    engine::UiImage& marker = engine::ui::CreateImage(w, bar, "Player Marker", Place(Vec2(0.5f), Vec2(0.5f), Vec2(0.0f, 56.0f), Vec2(16.0f)),
                                                      Vec4(0.35f, 1.0f, 0.35f, 0.0f));
    marker.SetSprite(sprites.Circle(16));
    engine::UiImage& burn = engine::ui::CreateImage(w, bar, "Burn", Place(Vec2(0.5f), Vec2(0.5f), Vec2(-98.0f, -6.0f), Vec2(34.0f)),
                                                    Vec4(1.0f, 1.0f, 1.0f, 0.0f));
    burn.SetSprite(TalentIcons(w)[static_cast<size_t>(TalentButton::IconEntry(Talent::FIREBALL_DOT))]);
    engine::UiImage& ready = engine::ui::CreateImage(w, bar, "Ready", Place(Vec2(0.5f), Vec2(0.5f), Vec2(0.0f, -6.0f), Vec2(184.0f, 50.0f)),
                                                     Vec4(1.0f, 0.8f, 0.3f, 0.0f));
    ready.SetSprite(sprites.Ring(64, 5));
    for (engine::UiImage* shape : {&tag, &flash, &marker, &burn, &ready}) shape->SetBlocksInput(false);
    hud.hpText = &HudLabel(w, bar, "HP", Place(Vec2(0.5f), Vec2(0.5f), Vec2(0.0f, -6.0f), Vec2(160.0f, 30.0f)), 26.0f,
                           engine::TextAlign::kCenter);
    hud.damageText = &HudLabel(w, bar, "Damage", Place(Vec2(0.5f), Vec2(0.5f), Vec2(76.0f, 42.0f), Vec2(96.0f, 36.0f)),
                               30.0f, engine::TextAlign::kCenter);
    hud.damageText->SetColor(Vec4(1.0f, 0.85f, 0.3f, 0.0f));
    auto* library = w.FindSystem<engine::AnimationLibrary>();
    if (!library) library = &w.AddSystem(std::make_unique<engine::AnimationLibrary>(w, ContentResources(w)));
    hud.anim = &bar.AddComponent<engine::Animator>(library->Controller(kOverheadBarController));
    // The margins that keep a clamped bar inside the screen.
    hud.left = &engine::ui::CreateElement(w, bar, "Left", Place(Vec2(0.5f), Vec2(0.5f), Vec2(-98.0f, 0.0f), Vec2(1.0f)));
    hud.top = &engine::ui::CreateElement(w, bar, "Top", Place(Vec2(0.5f), Vec2(0.5f), Vec2(0.0f, 46.0f), Vec2(1.0f)));
    hud.down = &engine::ui::CreateElement(w, bar, "Down", Place(Vec2(0.5f), Vec2(0.5f), Vec2(0.0f, -21.0f), Vec2(1.0f)));
  });
}

void AddMatch(World& w, const ArenaObjects& arena) {
  const engine::Resources& resources = ContentResources(w);
  Catalogue catalogue = LoadCatalogue(w, resources);

  GUIManager& gui = BuildHud(w);
  if (arena.mainCamera) arena.mainCamera->AddComponent<CameraManager>();

  // Made switched off so that every authored field is in place before its creation handler runs.
  GameObject& controller = w.CreateObject("Match Manager", arena.root.Get());
  controller.SetActive(false);
  MatchManager& match = controller.AddComponent<MatchManager>();
  match.startingTransforms = arena.spawnPoints;
  match.characterPrefabs = catalogue.Characters();
  match.weaponPrefabs = catalogue.Weapons();
  match.enemyContainer = arena.enemyContainer;
  match.effectContainer = arena.effectContainer;
  match.projectilePrefab = FireballTemplate(w);
  match.trapParticleSystem = arena.trapParticleSystem;
  match.trapContainer = arena.trapContainer;
  match.gameOverCharacterContainer = arena.gameOverCharacterContainer;
  AddLavaTileManager(arena);
  if (arena.pickup) {
    AvatarPowerup& pickup = arena.pickup->AddComponent<AvatarPowerup>();
    pickup.activeObject = arena.pickupActiveObject;
    pickup.deactiveObject = arena.pickupDeactiveObject;
    pickup.cooldownTextPrefab = arena.pickupCooldownText;
    pickup.offset = arena.pickupLabelOffset;
    pickup.collider = arena.pickupCollider;
    pickup.cooldown = arena.pickupCooldown;
    match.avatarPowerup = &pickup;
  }
  match.canvasGroup = gui.canvas ? gui.canvas->GetComponent<engine::OpacityGroup>() : nullptr;
  auto& music = controller.AddComponent<engine::AudioSource>();
  music.SetLoop(true);
  music.SetGroup(engine::AudioGroup::kMusic);
  if (auto* audio = w.FindSystem<engine::AudioSystem>()) music.SetClip(audio->LoadClip(kMatchMusic));
  match.audioSource = &music;
  BuildGameOverScreen(w, gui, match, arena);
  controller.SetActive(true);
}

void RegisterMatchScenes(World& world) {
  for (const auto& [scene, file] : {std::pair{SceneNames::kGameScene, kGameSceneLayout},
                                    std::pair{SceneNames::kGameSceneNewMap, kGameSceneNewMapLayout}}) {
    // The loader outlives this loop, so it owns a copy of the path. The copy also gives it a plain
    // variable to capture, which C++17 does not allow for the structured binding itself.
    const std::string path = file;
    world.RegisterScene(scene, [path](World& w) {
      const engine::Resources& resources = ContentResources(w);
      // The layout is read each time the scene loads, not at registration. The arena's object
      // record is a temporary that lasts only until AddMatch returns, so AddMatch must not leave
      // references to it behind.
      AddMatch(w, BuildArena(w, ArenaLayout::Load(resources, path), resources));
    });
  }
}

// Enters an arena without passing through the menu. The start-up object comes first, so the chosen
// map is recorded before the scene is loaded. Only id 1 selects the new map; any other value, such
// as 0 or 7, loads the standard arena. CreateStartUpObject makes the same choice for the recorded
// map name, so a further map has to be added in both places.
void LoadMatch(World& world, int mapId) {
  CreateStartUpObject(world, mapId);
  world.LoadScene(mapId == 1 ? SceneNames::kGameSceneNewMap : SceneNames::kGameScene);
}

}  // namespace content
