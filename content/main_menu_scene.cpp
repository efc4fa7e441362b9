#include "content/main_menu_scene.h"

// Contents: small canvas pieces; the stage (camera, lights, turntable); the header; the item
// panel; the main panel; the settings panel, the map picker and the rating window; the scene.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/arena_builder.h"
#include "content/character_content.h"
#include "content/character_model.h"
#include "content/controls_window.h"
#include "content/sound_switches.h"
#include "content/volume_controls.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "front_end/menu/language_button.h"
#include "front_end/menu/menu_input.h"
#include "front_end/menu/ui_manager.h"
#include "front_end/records/catalogue.h"
#include "front_end/records/text_language_setter.h"
#include "match/match_vocabulary.h"
#include "services/service_settings.h"

namespace content {

namespace {

using engine::GameObject;
using engine::UiPlacement;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;
using L = MainMenuLayout;

// Design size of the wide layout. Positions and sizes in the builders are in these units; the
// upright placements use kUprightReference instead.
constexpr Vec2 kReference{1920.0f, 1080.0f};
const Vec4 kText{1.0f, 0.94f, 0.84f, 1.0f};
const Vec4 kOutline{0.18f, 0.06f, 0.02f, 1.0f};
const Vec4 kButtonFace{0.36f, 0.2f, 0.13f, 0.95f};
const Vec4 kTabFace{0.62f, 0.32f, 0.14f, 1.0f};

// --- small canvas pieces ------------------------------------------------------------------------

UiPlacement Place(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) { return {anchor, pivot, position, size}; }
// The position runs from the parent's centre to the element's centre, with y up: (0, 420) in a
// window 980 high lies 70 below its top edge.
UiPlacement Centred(Vec2 position, Vec2 size) { return Place(Vec2(0.5f), Vec2(0.5f), position, size); }

// Shrinks its label's font until the text fits its box, and grows it back to the authored size
// when a shorter text comes: the same layout holds "Play" and "Jouer une partie".
class FitText : public engine::Component {
 public:
  // Measures the text at the authored size, then scales the font by box width over text width:
  // size 40 with a text 500 wide in a box of 400 gives 32. Starting from designSize_ instead of
  // the current size lets the font grow again and keeps repeated fits from compounding.
  void OnLateFrame() override {
    engine::Label* label = Object().GetComponent<engine::Label>();
    if (!label) return;
    // Taken on the first late frame and not in Style, so a builder may still change the size after
    // styling, as the map buttons do. Zero means it has not been taken yet.
    if (designSize_ == 0.0f) designSize_ = label->FontSize();
    const float width = engine::UiRect::Of(Object()).Size().x;
    // Only the text and the width are watched, so a settled label is not measured again. A font
    // size set from outside later would last until one of the two changes, then give way to
    // designSize_.
    if (label->Text() == fitted_ && width == fittedWidth_) return;
    fitted_ = label->Text();
    fittedWidth_ = width;
    // The preferred size depends on the current font size, so the authored size has to be back in
    // place before measuring.
    label->SetFontSize(designSize_);
    const float needed = label->PreferredSize().x;
    // A box without a width keeps the authored size. Below a size of 8 the text stops shrinking,
    // so a very long one may still be wider than its box.
    if (needed > width && width > 0.0f) label->SetFontSize(std::max(8.0f, designSize_ * width / needed));
  }

 private:
  float designSize_ = 0.0f;
  std::string fitted_;
  // No real width is negative, so the first late frame fits the label even when its text is still
  // empty.
  float fittedWidth_ = -1.0f;
};

// The menu's two shapes. On a window at least as wide as tall the canvas keeps the design's
// height (and, narrower than 16:9, its width, so nothing slides off the sides). On an upright
// window the canvas is designed 1200 wide and a few pieces move: the counters and the name entry
// go under the account header, the tabs and the item panel stack above a bottom row of buttons, and
// the camera frames the model in the space left between them.
class MenuShape : public engine::Component {
 public:
  // One element with its two placements. The element is held by a Ref, so one that no longer
  // exists is skipped when the shape changes.
  struct Piece {
    engine::Ref<engine::UiRect> rect;
    UiPlacement wide;
    UiPlacement upright;
  };
  struct CameraPose {
    Vec3 position{0.0f};
  };

  // Remembers the element's placement as built as its wide one.
  void Add(GameObject& element, const UiPlacement& upright) {
    // The wide placement is read back from the element, so call this after the element is placed
    // and before the upright shape is applied. Only the minimum anchor is kept, and it is later
    // set as both anchors: this suits elements anchored at one point, not stretched ones.
    engine::UiRect& rect = engine::UiRect::Of(element);
    pieces_.push_back(Piece{&rect, UiPlacement{rect.AnchorMin(), rect.Pivot(), rect.AnchoredPosition(), rect.SizeDelta()}, upright});
  }
  // Only stores the two positions; the camera moves when OnLateFrame next applies a shape.
  void SetCamera(GameObject& camera, Vec3 wide, Vec3 upright) {
    camera_ = &camera;
    wideCamera_ = wide;
    uprightCamera_ = upright;
  }

  // The upright shape matches by width, so the 1200 sets the scale: a window of 600 by 1200 gives
  // a canvas 1200 wide and 2400 high.
  static constexpr Vec2 kUprightReference{1200.0f, 2133.0f};

  // Works in two parts: the width-or-height match follows the window's ratio on each call, while
  // the reference size, the pieces and the camera are touched only when the shape flips. Between
  // flips, a piece that other code moves keeps its new place.
  void OnLateFrame() override {
    engine::Canvas* canvas = Object().GetComponent<engine::Canvas>();
    if (!canvas) return;
    const Vec2 screen = canvas->ScreenSize();
    // Without a height there is no ratio to judge, so the last shape stays.
    if (screen.y <= 0.0f) return;
    const bool upright = screen.x < screen.y;
    // 1 matches the height and 0 the width. A window of 1920 by 1080 has a ratio of 1.78 and
    // matches the height; 1280 by 1024, at 1.25, matches the width so that all 1920 units still
    // fit across. This stands before the early return because the choice can change while the
    // shape stays wide.
    canvas->SetMatchWidthOrHeight(!upright && screen.x / screen.y >= kReference.x / kReference.y ? 1.0f : 0.0f);
    if (shape_ == (upright ? 1 : 0)) return;
    shape_ = upright ? 1 : 0;
    canvas->SetReferenceResolution(upright ? kUprightReference : kReference);
    for (Piece& piece : pieces_) {
      engine::UiRect* rect = piece.rect.Get();
      if (!rect) continue;
      const UiPlacement& at = upright ? piece.upright : piece.wide;
      rect->SetAnchors(at.anchor, at.anchor);
      rect->SetPivot(at.pivot);
      rect->SetAnchoredPosition(at.position);
      rect->SetSizeDelta(at.size);
    }
    if (GameObject* camera = camera_.Get()) camera->transform.SetPosition(upright ? uprightCamera_ : wideCamera_);
  }

 private:
  std::vector<Piece> pieces_;
  engine::Ref<GameObject> camera_;
  Vec3 wideCamera_{0.0f};
  Vec3 uprightCamera_{0.0f};
  // Neither shape, so the first late frame with a usable window size applies one, even if it is
  // the wide one the elements were built in.
  int shape_ = -1;
};

// Shows the open catalogue tab's mark. The open tab is the one that takes no press (the menu's
// rules switch it off), which would otherwise read as a disabled button.
class OpenTabMark : public engine::Component {
 public:
  explicit OpenTabMark(GameObject& mark) : mark_(&mark) {}
  void OnLateFrame() override {
    const engine::Button* tab = Object().GetComponent<engine::Button>();
    if (GameObject* mark = mark_.Get(); mark && tab) mark->SetActive(!tab->Pressable());
  }

 private:
  engine::Ref<GameObject> mark_;
};

// Keeps the main panel out of reach while the map picker lies over it: the picker's veil stops
// presses, this stops the keyboard and gamepad focus from wandering under it.
class PanelUnderPicker : public engine::Component {
 public:
  explicit PanelUnderPicker(GameObject& picker) : picker_(&picker) {}
  // Asks for the picker's state each late frame, so it does not matter which code opens or closes
  // it. A picker that no longer exists counts as closed and leaves the panel usable. It needs an
  // OpacityGroup on the same object and does nothing without one.
  void OnLateFrame() override {
    engine::OpacityGroup* group = Object().GetComponent<engine::OpacityGroup>();
    const GameObject* picker = picker_.Get();
    if (group) group->SetInteractable(!(picker && picker->ActiveSelf()));
  }

 private:
  engine::Ref<GameObject> picker_;
};

// The look shared by labels and button captions. `size` is the largest the text will be shown at,
// since FitText only goes down from it. Each call adds a FitText, so style a label once and change
// single properties afterwards.
void Style(engine::Label& label, float size, engine::TextAlign align = engine::TextAlign::kCenter) {
  label.SetFontSize(size);
  label.SetColor(kText);
  label.SetOutline(2, kOutline);
  label.SetAlignment(align);
  label.SetVerticalAlignment(engine::TextVerticalAlign::kMiddle);
  // One line each: a long text shrinks to its box instead of breaking (FitText).
  label.SetWraps(false);
  label.Object().AddComponent<FitText>();
}

// The label starts empty. Its text comes later, through a pointer the builder stores in `ui` or
// from the TextLanguageSetter that KeyText adds.
engine::Label& Text(World& w, GameObject& parent, const char* name, const UiPlacement& at, float size,
                    engine::TextAlign align = engine::TextAlign::kCenter) {
  engine::Label& label = engine::ui::CreateLabel(w, parent, name, at, "", size);
  Style(label, size, align);
  return label;
}

// A label filled from the language table when the scene starts.
engine::Label& KeyText(World& w, GameObject& parent, const char* key, const UiPlacement& at, float size,
                       engine::TextAlign align = engine::TextAlign::kCenter) {
  // The key doubles as the object's name. BuildMainMenuScene finds "your_name" that way to move it
  // on an upright window, so a key changed here must be changed in that table too.
  engine::Label& label = Text(w, parent, key, at, size, align);
  label.Object().AddComponent<TextLanguageSetter>(key);
  return label;
}

// Null when there is no label under the button, so check the result before using it on the spot.
engine::Label* Caption(engine::Button& button) { return button.Object().GetComponentInChildren<engine::Label>(true); }

// Binds a menu operation to a button; a press plays the button sound first, as every menu button
// does.
void OnPress(engine::Button& button, UIManager& ui, void (UIManager::*operation)()) {
  // The button's callback may outlive the menu, so it holds a Ref and looks the UIManager up on
  // each press; once that is gone, a press does nothing.
  engine::Ref<UIManager> menu(ui);
  button.SetOnClick([menu, operation] {
    if (UIManager* m = menu.Get()) {
      m->PlayButtonSound();
      (m->*operation)();
    }
  });
}
// As above, with an argument fixed when the button is built: the buy buttons pass 0 for gold and 1
// for gems, the arrows -1 and 1, the stars 1 to 5.
void OnPress(engine::Button& button, UIManager& ui, void (UIManager::*operation)(int), int argument) {
  engine::Ref<UIManager> menu(ui);
  button.SetOnClick([menu, operation, argument] {
    if (UIManager* m = menu.Get()) {
      m->PlayButtonSound();
      (m->*operation)(argument);
    }
  });
}

// A button with a caption from the language table (none for an empty key).
engine::Button& KeyButton(World& w, GameObject& parent, const char* name, const char* key, const UiPlacement& at,
                          const Vec4& face = kButtonFace) {
  engine::Button& button = engine::ui::CreateButton(w, parent, name, at, "", face);
  if (engine::Label* caption = Caption(button)) {
    // The caption's size follows the button's height: 84 gives about 35 and 150 gives 63. FitText
    // then reduces it if the text is too wide.
    Style(*caption, at.size.y * 0.42f);
    // Without a key the language table leaves the caption alone, which the buy buttons need
    // because their captions show prices.
    if (*key) caption->Object().AddComponent<TextLanguageSetter>(key);
  }
  return button;
}

engine::UiImage& Panel(World& w, GameObject& parent, const char* name, const UiPlacement& at,
                       const Vec4& color = L::kPanel, int radius = 24) {
  engine::UiImage& panel = engine::ui::CreateImage(w, parent, name, at, color);
  // Slicing keeps the corners at `radius` while the middle stretches, so the panel may have any
  // size from twice the radius up. The counters use that limit: 42 in a height of 84 gives fully
  // round ends.
  panel.SetSprite(w.System<engine::CanvasSystem>().Sprites().RoundedRect(radius));
  panel.SetType(engine::ImageType::kSliced);
  return panel;
}

// A filled polygon (in 0..1 units, y up) as a sprite of `size` pixels with soft edges.
engine::UiSprite PolygonSprite(World& w, const std::vector<Vec2>& polygon, int size) {
  std::vector<uint8_t> rgba(static_cast<size_t>(size * size * 4), 0);
  // Even-odd test: a ray going right from p crosses the outline an odd number of times when p is
  // inside. This holds for hollowed outlines such as the star and for either direction of the
  // points.
  const auto inside = [&polygon](Vec2 p) {
    bool in = false;
    // j trails i by one and starts at the last point, so the edge that closes the outline is
    // tested as well.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
      const Vec2 a = polygon[i], b = polygon[j];
      // Comparing the two ends with the same strict test counts a corner once where the outline
      // passes through it. It also drops level edges, so the division never sees b.y equal to a.y.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  };
  constexpr int kSamples = 4;  // per axis, for the soft edge
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // The samples sit at the centres of a 4 by 4 grid inside the pixel: in a sprite of 64
          // the first has x = 0.125 / 64. Row 0 is the top of the image while the polygon's y runs
          // upwards, hence the 1 minus.
          const Vec2 p((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) / static_cast<float>(size),
                       1.0f - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) / static_cast<float>(size));
          hits += inside(p) ? 1 : 0;
        }
      }
      uint8_t* px = &rgba[static_cast<size_t>((y * size + x) * 4)];
      // White everywhere, with the shape held in alpha alone: the image's colour can then tint it
      // freely and the soft edge gets no dark fringe.
      px[0] = px[1] = px[2] = 255;
      // All 16 samples inside give 255, 8 give 127 and none give 0.
      px[3] = static_cast<uint8_t>(255 * hits / (kSamples * kSamples));
    }
  }
  return w.System<engine::CanvasSystem>().Sprites().FromPixels(size, size, rgba.data());
}

// Ten points 36 degrees apart, starting straight up, alternate between tips at radius 0.5 and
// notches at 0.21 around (0.5, 0.5). The first is (0.5, 1), so the top tip just touches the edge
// of the unit square that PolygonSprite samples.
std::vector<Vec2> StarShape() {
  std::vector<Vec2> points;
  for (int i = 0; i < 10; ++i) {
    const float angle = (90.0f + 36.0f * static_cast<float>(i)) * engine::kDegToRad;
    const float radius = i % 2 == 0 ? 0.5f : 0.21f;
    points.emplace_back(0.5f + radius * std::cos(angle), 0.5f + radius * std::sin(angle));
  }
  return points;
}

// The corners go round the outline in order: the lower point, up the right side, along the flat
// top and down the left. PolygonSprite joins neighbours, so another order would make the edges
// cross.
std::vector<Vec2> GemShape() {
  return {Vec2(0.5f, 0.05f), Vec2(0.95f, 0.62f), Vec2(0.76f, 0.88f), Vec2(0.24f, 0.88f), Vec2(0.05f, 0.62f)};
}

// --- the stage ----------------------------------------------------------------------------------

struct Stage {
  // What BuildMainMenuScene needs from the stage: the camera and its two positions go to
  // MenuShape, the turntable and the pools to UIManager.
  GameObject* camera = nullptr;
  Vec3 wideCamera{0.0f};
  Vec3 uprightCamera{0.0f};
  GameObject* turntable = nullptr;
  GameObject* characterPool = nullptr;
  GameObject* weaponPool = nullptr;
};

// The camera frames the tallest catalogue figure between kModelBottom and kModelTop of the screen
// height, straight on, so every model fills the view above the item panel.
Stage BuildStage(World& w) {
  CharacterContent& characters = w.System<CharacterContent>();
  // A floor of 2 for the framing: shorter figures do not pull the camera closer, and a catalogue
  // without characters still gives a usable view. Each look's model is built here for the sake of
  // its height.
  float height = 2.0f;
  for (const CharacterLook& look : characters.Characters()) height = std::max(height, BuildCharacterModel(look).topHeight);

  engine::RenderSystem& render = w.System<engine::RenderSystem>();
  engine::LightingSettings lighting;
  lighting.direction = Vec3(0.45f, -0.6f, 0.65f);  // from the upper left, in front of the model
  lighting.intensity = 1.0f;
  lighting.ambient = Vec3(0.36f, 0.33f, 0.4f);
  render.Lighting() = lighting;

  // Looking straight along +z at the figure, whose feet and top land at `bottom` and `top` of
  // the screen height.
  const auto pose = [height](float bottom, float top) {
    // The figure takes up `top` minus `bottom` of the view, so a height of 2 between 0.4 and 0.9
    // needs a view 4 high. The camera then stands at 4 * (0.5 - 0.4) = 0.4, the view begins at
    // -1.6, and feet at 0 land 1.6 / 4 = 0.4 up the screen. `top` must be greater than `bottom`.
    const float viewHeight = height / (top - bottom);
    // The distance at which the plane z = 0 shows exactly viewHeight. It holds only for this field
    // of view, so the camera below must be given the same one.
    const float distance = viewHeight * 0.5f / std::tan(L::kFieldOfView * 0.5f * engine::kDegToRad);
    return Vec3(0.0f, viewHeight * (0.5f - bottom), -distance);
  };
  Stage stage;
  stage.wideCamera = pose(L::kModelBottom, L::kModelTop);
  stage.uprightCamera = pose(L::kUprightModelBottom, L::kUprightModelTop);
  GameObject& cameraObject = w.CreateObject("Main Camera");
  cameraObject.transform.SetPosition(stage.wideCamera);
  stage.camera = &cameraObject;
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.fieldOfView = L::kFieldOfView;
  camera.nearClip = 0.3f;
  camera.farClip = 60.0f;
  camera.isMain = true;
  camera.clearColor = L::kBackdrop;

  // The stage: a dark floor, the turntable's disc with a glowing ember rim, warm and cool lights.
  const auto floorMaterial = engine::Material::Lit(Vec4(0.2f, 0.13f, 0.11f, 1.0f));
  GameObject& floor = w.CreateObject("Floor");
  floor.AddComponent<engine::MeshRenderer>(engine::Primitives::Grid(30.0f, 30.0f, 10), floorMaterial);
  // The heights meet at zero: the floor lies at -0.12, and the disc, 0.12 thick around -0.06,
  // rises from there to 0, where `pose` puts the feet.
  floor.transform.SetPosition(Vec3(0.0f, -0.12f, 0.0f));
  GameObject& disc = w.CreateObject("Turntable Disc");
  disc.AddComponent<engine::MeshRenderer>(engine::Primitives::Cylinder(1.15f, 0.12f, 32),
                                          engine::Material::Lit(Vec4(0.35f, 0.24f, 0.2f, 1.0f)));
  disc.transform.SetPosition(Vec3(0.0f, -0.06f, 0.0f));
  GameObject& rim = w.CreateObject("Turntable Rim");
  rim.AddComponent<engine::MeshRenderer>(engine::Primitives::Torus(1.15f, 0.05f, 40, 6),
                                         engine::Material::Unlit(Vec4(1.0f, 0.45f, 0.1f, 1.0f)));
  rim.transform.SetPosition(Vec3(0.0f, 0.0f, 0.0f));
  // The lamps' heights follow the tallest figure. At a height of 2 the warm one hangs at 1.8, to
  // the left on the camera's side, and the cool one at 1.4, to the right behind the figure.
  const std::pair<Vec3, Vec3> lights[] = {{Vec3(-1.6f, height * 0.9f, -1.8f), Vec3(1.0f, 0.62f, 0.35f)},
                                          {Vec3(1.8f, height * 0.7f, 1.2f), Vec3(0.45f, 0.55f, 1.0f)}};
  for (const auto& [position, color] : lights) {
    GameObject& lamp = w.CreateObject("Stage Light");
    lamp.transform.SetPosition(position);
    auto& light = lamp.AddComponent<engine::PointLight>();
    light.color = color;
    light.range = 6.0f;
    light.intensity = 0.9f;
  }

  stage.turntable = &w.CreateObject("Character Container");
  // The half turn points the container's own +z towards the camera, which stands at negative z.
  stage.turntable->transform.SetEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
  stage.characterPool = &w.CreateObject("Character Pool");
  // Both pools lie 50 below the stage, far under the floor, so what is parked there stays out of
  // the picture.
  stage.characterPool->transform.SetPosition(Vec3(0.0f, -50.0f, 0.0f));
  stage.weaponPool = &w.CreateObject("Weapon Pool");
  stage.weaponPool->transform.SetPosition(Vec3(0.0f, -50.0f, 0.0f));
  return stage;
}

// --- the header ---------------------------------------------------------------------------------

void BuildHeader(World& w, GameObject& root, UIManager& ui) {
  // The header hangs on the canvas root and not on the main panel. The focus lock of
  // PanelUnderPicker therefore does not reach it, and a search under the main panel does not find
  // its gold and gem counters.
  engine::SpriteLibrary& sprites = w.System<engine::CanvasSystem>().Sprites();
  // Level badge, experience bar and rating, top left.
  GameObject& account = engine::ui::CreateElement(w, root, "Account",
                                                  Place(Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f), Vec2(30.0f, -24.0f), Vec2(560.0f, 130.0f)));
  Panel(w, account, "Account Back", Centred(Vec2(0.0f), Vec2(560.0f, 130.0f)));
  engine::UiImage& badge = engine::ui::CreateImage(w, account, "Level Badge",
                                                   Place(Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(14.0f, 0.0f), Vec2(104.0f)),
                                                   Vec4(0.95f, 0.5f, 0.12f, 1.0f));
  badge.SetSprite(sprites.Circle(104));
  ui.levelText = &Text(w, badge.Object(), "Level", Centred(Vec2(0.0f), Vec2(96.0f, 70.0f)), 48.0f);
  KeyText(w, account, "level", Place(Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f), Vec2(134.0f, -10.0f), Vec2(200.0f, 44.0f)), 32.0f,
          engine::TextAlign::kLeft);
  const UiPlacement bar = Place(Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(134.0f, -4.0f), Vec2(400.0f, 22.0f));
  Panel(w, account, "XP Track", bar, Vec4(0.05f, 0.03f, 0.03f, 0.9f), 10);
  // The fill shares the track's placement, so a full bar covers the track exactly. It starts at
  // zero, and UIManager keeps it in xpFill to set the amount.
  engine::UiImage& fill = Panel(w, account, "XP Fill", bar, Vec4(1.0f, 0.62f, 0.15f, 1.0f), 10);
  fill.SetFill(engine::FillMethod::kHorizontal);
  fill.SetFillAmount(0.0f);
  ui.xpFill = &fill;
  KeyText(w, account, "rating", Place(Vec2(0.0f, 0.0f), Vec2(0.0f, 0.0f), Vec2(134.0f, 8.0f), Vec2(200.0f, 40.0f)), 30.0f,
          engine::TextAlign::kLeft);
  ui.ratingText = &Text(w, account, "Rating", Place(Vec2(0.0f, 0.0f), Vec2(0.0f, 0.0f), Vec2(340.0f, 8.0f), Vec2(194.0f, 40.0f)),
                        32.0f, engine::TextAlign::kRight);

  // Gold and gems, top right.
  const auto counter = [&](const char* name, float x, const Vec4& color, bool gem) -> std::pair<GameObject*, engine::Label*> {
    GameObject& box = engine::ui::CreateElement(w, root, name, Place(Vec2(1.0f), Vec2(1.0f), Vec2(x, -30.0f), Vec2(290.0f, 84.0f)));
    Panel(w, box, "Back", Centred(Vec2(0.0f), Vec2(290.0f, 84.0f)), L::kPanel, 42);
    engine::UiImage& icon = engine::ui::CreateImage(w, box, "Icon",
                                                    Place(Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(12.0f, 0.0f), Vec2(62.0f)), color);
    icon.SetSprite(gem ? PolygonSprite(w, GemShape(), 64) : sprites.Circle(62));
    engine::Label& value = Text(w, box, "Value", Place(Vec2(1.0f, 0.5f), Vec2(1.0f, 0.5f), Vec2(-20.0f, 0.0f), Vec2(190.0f, 64.0f)),
                                44.0f, engine::TextAlign::kRight);
    return {&box, &value};
  };
  // The boxes hang by their right edges: gems span -320 to -30 and gold -630 to -340, which leaves
  // 20 between them. Both names appear again in the table of upright placements and must match it.
  const auto [gems, gemValue] = counter("Gems", -30.0f, L::kGem, true);
  const auto [gold, goldValue] = counter("Gold", -340.0f, L::kGold, false);
  ui.gemContainer = gems;
  ui.gemText = gemValue;
  ui.goldContainer = gold;
  ui.goldText = goldValue;
}

// --- the item panel -----------------------------------------------------------------------------

// One layout of the item panel; variant 0 carries the two bonus lines above the prices.
void BuildItemVariant(World& w, GameObject& panel, UIManager& ui, int v) {
  // Both variants are made in full and lie in the same place, so they are meant to be shown one at
  // a time. UIManager reaches their parts through arrays indexed by v, so each variant has to fill
  // its own entry in every one of those.
  GameObject& layout = engine::ui::CreateElement(w, panel, v == 0 ? "With Stats" : "Without Stats",
                                                 Centred(Vec2(0.0f), Vec2(760.0f, 280.0f)));
  (v == 0 ? ui.withStatObject : ui.withoutStatObject) = &layout;
  float priceY = -28.0f;
  // The price row sits lower here to clear the bonus lines. Those are centred at 54 and 12, so the
  // second ends at -8; a row 84 high centred at -88 begins at -46.
  if (v == 0) {
    for (int line = 0; line < 2; ++line) {
      engine::Label& talent = Text(w, layout, "Bonus", Centred(Vec2(0.0f, 54.0f - 42.0f * static_cast<float>(line)), Vec2(700.0f, 40.0f)),
                                   34.0f);
      talent.SetColor(Vec4(1.0f, 0.78f, 0.35f, 1.0f));
      ui.talentTexts[line] = &talent;
    }
    priceY = -88.0f;
  }

  GameObject& equipped = engine::ui::CreateElement(w, layout, "Equipped", Centred(Vec2(0.0f, priceY), Vec2(420.0f, 76.0f)));
  Panel(w, equipped, "Mark", Centred(Vec2(0.0f), Vec2(420.0f, 76.0f)), Vec4(0.2f, 0.45f, 0.22f, 0.95f), 30);
  KeyText(w, equipped, "equipped", Centred(Vec2(0.0f), Vec2(390.0f, 64.0f)), 38.0f);
  ui.equippedObjects[v] = &equipped;

  // Lies over the equipped mark, so the two are alternatives. Its width of 740 holds two offers of
  // 330 and leaves 80 between them for the word "or".
  GameObject& notEquipped = engine::ui::CreateElement(w, layout, "Not Equipped", Centred(Vec2(0.0f, priceY), Vec2(740.0f, 84.0f)));
  ui.notEquippedObjects[v] = &notEquipped;
  engine::SpriteLibrary& sprites = w.System<engine::CanvasSystem>().Sprites();
  const UiPlacement goldSlot = Place(Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(0.0f, 0.0f), Vec2(330.0f, 84.0f));

  // The locked notice and the gold offer share one slot, so only one of them should be active at a
  // time. UIManager gets them as separate objects for that choice.
  GameObject& goldLocked = engine::ui::CreateElement(w, notEquipped, "Gold Locked", goldSlot);
  Panel(w, goldLocked, "Back", Centred(Vec2(0.0f), Vec2(330.0f, 84.0f)), Vec4(0.18f, 0.14f, 0.14f, 0.95f), 30);
  KeyText(w, goldLocked, "unlocks_at", Centred(Vec2(-60.0f, 0.0f), Vec2(190.0f, 60.0f)), 28.0f);
  ui.requiredLevelTexts[v] = &Text(w, goldLocked, "Required Level", Centred(Vec2(95.0f, 0.0f), Vec2(120.0f, 60.0f)), 38.0f);
  ui.goldLockedObjects[v] = &goldLocked;

  GameObject& goldOffer = engine::ui::CreateElement(w, notEquipped, "Gold Offer", goldSlot);
  engine::Button& buyGold = KeyButton(w, goldOffer, "Buy With Gold", "", Centred(Vec2(0.0f), Vec2(330.0f, 84.0f)), Vec4(0.78f, 0.56f, 0.12f, 1.0f));
  OnPress(buyGold, ui, &UIManager::OnBuyPressed, 0);
  engine::UiImage& coin = engine::ui::CreateImage(w, buyGold.Object(), "Coin",
                                                  Place(Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(22.0f, 0.0f), Vec2(50.0f)), L::kGold);
  coin.SetSprite(sprites.Circle(50));
  // If the coin took input, a press on it would stop at the image and not reach the button
  // underneath.
  coin.SetBlocksInput(false);
  ui.goldCostTexts[v] = Caption(buyGold);
  ui.goldNotLockedObjects[v] = &goldOffer;

  KeyText(w, notEquipped, "or", Centred(Vec2(0.0f), Vec2(70.0f, 60.0f)), 30.0f);

  engine::Button& buyGem = KeyButton(w, notEquipped, "Buy With Gems", "",
                                     Place(Vec2(1.0f, 0.5f), Vec2(1.0f, 0.5f), Vec2(0.0f), Vec2(330.0f, 84.0f)),
                                     Vec4(0.16f, 0.5f, 0.7f, 1.0f));
  OnPress(buyGem, ui, &UIManager::OnBuyPressed, 1);
  engine::UiImage& gem = engine::ui::CreateImage(w, buyGem.Object(), "Gem",
                                                 Place(Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(22.0f, 0.0f), Vec2(52.0f)), L::kGem);
  gem.SetSprite(PolygonSprite(w, GemShape(), 64));
  gem.SetBlocksInput(false);
  ui.gemCostTexts[v] = Caption(buyGem);
}

// --- the main panel -----------------------------------------------------------------------------

void BuildMainPanel(World& w, GameObject& root, UIManager& ui) {
  GameObject& main = engine::ui::CreateElement(w, root, "Main Menu", Centred(Vec2(0.0f), kReference));
  engine::UiRect::Of(main).StretchToParent();
  ui.mainMenu = &main;

  // Tabs, left. Each tab's face keeps its colour; its icon and caption carry the tint that tells
  // the open tab (grey) from the other (white).
  engine::SpriteLibrary& sprites = w.System<engine::CanvasSystem>().Sprites();
  const auto tab = [&](const char* name, const char* key, float y, int menu, const engine::UiSprite& icon) -> engine::Button& {
    engine::Button& button = KeyButton(w, main, name, key,
                                       Place(Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(40.0f, y), Vec2(340.0f, 96.0f)), kTabFace);
    OnPress(button, ui, &UIManager::ChangeActiveMenu, menu);
    // The open tab takes no press: its face brightens instead of greying out, and a gold bar
    // marks it.
    button.Tints().disabled = L::kOpenTabTint;
    engine::UiImage& open = Panel(w, button.Object(), "Open Mark",
                                  Place(Vec2(1.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(8.0f, 0.0f), Vec2(14.0f, 80.0f)), L::kGold, 6);
    open.SetBlocksInput(false);
    button.Object().AddComponent<OpenTabMark>(open.Object());
    engine::UiImage& mark = engine::ui::CreateImage(w, button.Object(), "Icon",
                                                    Place(Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(20.0f, 0.0f), Vec2(52.0f)));
    mark.SetSprite(icon);
    mark.SetBlocksInput(false);
    if (engine::Label* caption = Caption(button)) engine::UiRect::Of(caption->Object()).StretchToParent(Vec4(84.0f, 6.0f, 14.0f, 6.0f));
    return button;
  };
  engine::Button& skins = tab("Characters Tab", "tab_characters", 110.0f, 0, sprites.Circle(52));
  engine::Button& weapons = tab("Weapons Tab", "tab_weapons", -10.0f, 1, PolygonSprite(w, StarShape(), 64));
  ui.skinButton = &skins;
  ui.weaponButton = &weapons;
  ui.skinButtonImage = skins.Object().FindChild("Icon")->GetComponent<engine::UiImage>();
  ui.weaponButtonImage = weapons.Object().FindChild("Icon")->GetComponent<engine::UiImage>();
  ui.skinText = Caption(skins);
  ui.weaponText = Caption(weapons);
  // The character tab is open at every load.
  skins.SetPressable(false);
  ui.DarkenSkinButton();

  // The arrows either side of the model.
  for (const int side : {-1, 1}) {
    engine::Button& arrow = engine::ui::CreateButton(w, main, side < 0 ? "Previous" : "Next",
                                                     Centred(Vec2(360.0f * static_cast<float>(side), 90.0f), Vec2(120.0f)),
                                                     side < 0 ? "<" : ">", kButtonFace);
    if (auto* face = arrow.Object().GetComponent<engine::UiImage>()) face->SetSprite(sprites.Circle(120));
    if (engine::Label* caption = Caption(arrow)) Style(*caption, 72.0f);
    OnPress(arrow, ui, &UIManager::OnArrowPressed, side);
  }

  // The item panel, bottom centre.
  GameObject& item = engine::ui::CreateElement(w, main, "Item Panel",
                                               Place(Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f, 24.0f), Vec2(800.0f, 280.0f)));
  Panel(w, item, "Back", Centred(Vec2(0.0f), Vec2(800.0f, 280.0f)));
  GameObject& body = engine::ui::CreateElement(w, item, "Body", Centred(Vec2(0.0f), Vec2(760.0f, 280.0f)));
  BuildItemVariant(w, body, ui, 0);
  BuildItemVariant(w, body, ui, 1);
  ui.typeText = &Text(w, item, "Title", Place(Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f, -10.0f), Vec2(760.0f, 56.0f)), 42.0f);

  // Play, settings, leaderboard and the rewarded gold, right.
  const auto right = [&](const char* name, const char* key, float y, Vec2 size, const Vec4& face) -> engine::Button& {
    return KeyButton(w, main, name, key, Place(Vec2(1.0f, 0.0f), Vec2(1.0f, 0.0f), Vec2(-40.0f, y), size), face);
  };
  OnPress(right("Play", "play", 40.0f, Vec2(400.0f, 150.0f), L::kPlayFace), ui, &UIManager::OnPlayPressed);
  OnPress(right("Leaderboard", "leaderboard", 216.0f, Vec2(400.0f, 90.0f), kButtonFace), ui, &UIManager::OnLeaderboardPressed);
  OnPress(right("Settings", "settings", 326.0f, Vec2(400.0f, 90.0f), kButtonFace), ui, &UIManager::OpenSettingsMenu);
  engine::Button& watch = right("Watch Ad", "free_gold", 436.0f, Vec2(400.0f, 90.0f), Vec4(0.25f, 0.55f, 0.25f, 1.0f));
  OnPress(watch, ui, &UIManager::WatchAdGainGold);
  watch.Object().SetActive(false);
  ui.watchAdButton = &watch.Object();

  // The name entry, top centre.
  engine::InputField& name = engine::ui::CreateInputField(w, main, "Name",
                                                          Place(Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f, -40.0f), Vec2(520.0f, 80.0f)),
                                                          "", 16);
  KeyText(w, main, "your_name", Place(Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f, -124.0f), Vec2(520.0f, 40.0f)), 28.0f);
  engine::Ref<UIManager> menu(ui);
  name.SetOnEndEdit([menu](const std::string& text) {
    if (UIManager* m = menu.Get()) m->SetName(text);
  });
  ui.nameInputField = &name;
}

// --- the settings panel, the map picker and the rating window -----------------------------------

GameObject& Window(World& w, GameObject& root, const char* name, Vec2 size) {
  GameObject& window = engine::ui::CreateElement(w, root, name, Centred(Vec2(0.0f), kReference));
  engine::UiRect::Of(window).StretchToParent();
  // A dim veil over the whole screen keeps presses off what lies under the window.
  engine::UiImage& veil = engine::ui::CreateImage(w, window, "Veil", Centred(Vec2(0.0f), kReference), Vec4(0.0f, 0.0f, 0.0f, 0.55f));
  engine::UiRect::Of(veil.Object()).StretchToParent();
  Panel(w, window, "Back", Centred(Vec2(0.0f), size), L::kWindowPanel);
  window.SetActive(false);
  return window;
}

void BuildSettings(World& w, GameObject& root, UIManager& ui) {
  GameObject& settings = Window(w, root, "Settings Menu", Vec2(900.0f, 980.0f));
  ui.settingsMenu = &settings;
  KeyText(w, settings, "settings", Centred(Vec2(0.0f, 430.0f), Vec2(800.0f, 80.0f)), 60.0f);
  // The two switches, each under its name, and under each its volume.
  struct Channel {
    SoundSwitch kind;
    const char* key;
    VolumeControl::Channel volume;
    const char* volumeKey;
  };
  const Channel channels[] = {{SoundSwitch::kSound, "sound", VolumeControl::Channel::kSound, "sound_volume"},
                              {SoundSwitch::kMusic, "music", VolumeControl::Channel::kMusic, "music_volume"}};
  for (size_t i = 0; i < std::size(channels); ++i) {
    const float x = i == 0 ? -200.0f : 200.0f;
    KeyText(w, settings, channels[i].key, Centred(Vec2(x, 360.0f), Vec2(360.0f, 50.0f)), 40.0f);
    CreateSoundSwitch(w, settings, channels[i].kind, Centred(Vec2(x, 285.0f), kSoundSwitchSize));
    KeyText(w, settings, channels[i].volumeKey, Centred(Vec2(x, 202.0f), Vec2(360.0f, 44.0f)), 32.0f);
    CreateVolumeControl(w, settings, channels[i].volume, Centred(Vec2(x, 144.0f), Vec2(340.0f, 64.0f)));
  }
  KeyText(w, settings, "language", Centred(Vec2(0.0f, 72.0f), Vec2(800.0f, 56.0f)), 40.0f);
  struct Choice {
    const char* id;
    const char* key;
  };
  const Choice languages[] = {{"english", "language_english"}, {"turkish", "language_turkish"},
                              {"french", "language_french"},   {"german", "language_german"},
                              {"spanish", "language_spanish"}, {" chinese", "language_chinese"},
                              {"korean", "language_korean"}};
  for (size_t i = 0; i < std::size(languages); ++i) {
    const float x = i % 2 == 0 ? -200.0f : 200.0f;
    const float y = -6.0f - 96.0f * static_cast<float>(i / 2);
    engine::Button& button = KeyButton(w, settings, languages[i].key, languages[i].key, Centred(Vec2(x, y), Vec2(360.0f, 84.0f)));
    button.Object().AddComponent<LanguageButton>(languages[i].id, &button);
  }
  OnPress(KeyButton(w, settings, "Back", "back", Centred(Vec2(0.0f, -412.0f), Vec2(360.0f, 90.0f)), L::kPlayFace), ui,
          &UIManager::CloseSettingsMenu);
  // Beside the last language, where the two columns leave a place.
  ControlsWindow& controls = BuildControlsWindow(w, root, settings);
  CreateControlsButton(w, settings, Centred(Vec2(200.0f, -294.0f), Vec2(360.0f, 84.0f)), controls);
}

void BuildMapPicker(World& w, GameObject& root, UIManager& ui) {
  GameObject& maps = Window(w, root, "Map Selection Menu", Vec2(1000.0f, 560.0f));
  // PanelUnderPicker is later built from this field, so the picker must exist before that
  // component is added.
  ui.mapSelectionMenu = &maps;
  KeyText(w, maps, "choose_map", Centred(Vec2(0.0f, 200.0f), Vec2(900.0f, 80.0f)), 56.0f);
  const Vec4 faces[] = {Vec4(0.85f, 0.38f, 0.12f, 1.0f), Vec4(0.62f, 0.22f, 0.3f, 1.0f)};
  // The index is the map number that OnMapSelected receives, and it also picks the name, the
  // caption key, the side and the face colour. Another map needs its own choice in each of these,
  // not just a higher limit.
  for (int map = 0; map < 2; ++map) {
    engine::Button& button = KeyButton(w, maps, map == 0 ? "Map 0" : "Map 1", map == 0 ? "map_0" : "map_1",
                                       Centred(Vec2(map == 0 ? -230.0f : 230.0f, 20.0f), Vec2(420.0f, 180.0f)), faces[map]);
    // Replaces the 75.6 that KeyButton derives from a height of 180. FitText has not run yet, so
    // it will take 54 as the authored size.
    if (engine::Label* caption = Caption(button)) caption->SetFontSize(54.0f);
    OnPress(button, ui, &UIManager::OnMapSelected, map);
  }
  OnPress(KeyButton(w, maps, "Back", "back", Centred(Vec2(0.0f, -190.0f), Vec2(320.0f, 84.0f))), ui, &UIManager::CloseMapSelection);
}

void BuildRateWindow(World& w, GameObject& root, UIManager& ui) {
  GameObject& rate = Window(w, root, "Rate Menu", Vec2(980.0f, 600.0f));
  ui.rateMenu = &rate;
  KeyText(w, rate, "rate_title", Centred(Vec2(0.0f, 220.0f), Vec2(900.0f, 80.0f)), 56.0f);
  KeyText(w, rate, "rate_text", Centred(Vec2(0.0f, 140.0f), Vec2(900.0f, 56.0f)), 36.0f);
  // Drawn once and shared by the five stars: at 128 pixels a side with 16 samples each, one sprite
  // costs 262,144 inside tests.
  const engine::UiSprite star = PolygonSprite(w, StarShape(), 128);
  // The centres run from -320 to 320 in steps of 160, which leaves 20 between stars 140 wide. Star
  // i passes i + 1, and starButtons keeps the same order, so entry 0 belongs to a rating of 1.
  for (int i = 0; i < 5; ++i) {
    engine::Button& button = engine::ui::CreateButton(w, rate, "Star", Centred(Vec2(-320.0f + 160.0f * static_cast<float>(i), 20.0f), Vec2(140.0f)),
                                                      "", L::kGold);
    engine::UiImage* face = button.Object().GetComponent<engine::UiImage>();
    face->SetSprite(star);
    // The star is drawn whole; slicing, which the rounded panels use, would stretch its middle and
    // distort the outline.
    face->SetType(engine::ImageType::kSimple);
    // The star's own colour says how many are chosen; the state tint stays out of its way except
    // for the keyboard focus.
    button.Tints().pressed = Vec4(1.0f);
    OnPress(button, ui, &UIManager::OnStarPressed, i + 1);
    ui.starButtons.emplace_back(face);
  }
  engine::Button& confirm = KeyButton(w, rate, "Rate", "rate_button", Centred(Vec2(200.0f, -190.0f), Vec2(340.0f, 96.0f)), L::kPlayFace);
  OnPress(confirm, ui, &UIManager::OnRatePressed);
  ui.rateButton = &confirm;
  OnPress(KeyButton(w, rate, "Not Now", "not_now", Centred(Vec2(-200.0f, -190.0f), Vec2(340.0f, 96.0f))), ui,
          &UIManager::CloseRateWindow);
}

}  // namespace

// --- the scene ----------------------------------------------------------------------------------

void BuildMainMenuScene(World& w) {
  const engine::Resources& resources = ContentResources(w);
  Catalogue catalogue = LoadCatalogue(w, resources);

  const Stage stage = BuildStage(w);

  engine::Canvas& canvas = engine::ui::CreateCanvas(w, "Menu Canvas", kReference);
  GameObject& root = canvas.Object();
  MenuShape& shape = root.AddComponent<MenuShape>();
  // The camera is handed over now; the pieces follow at the end, once the panels that hold them
  // are built.
  shape.SetCamera(*stage.camera, stage.wideCamera, stage.uprightCamera);

  // Made switched off so that every authored field is in place before its creation handler runs.
  GameObject& controller = w.CreateObject("UI Manager");
  controller.SetActive(false);
  UIManager& ui = controller.AddComponent<UIManager>();
  ui.characterContainer = stage.turntable;
  ui.characterPool = stage.characterPool;
  ui.weaponPool = stage.weaponPool;
  ui.characterDataArray = catalogue.Characters();
  ui.weaponDataArray = catalogue.Weapons();
  ui.rotateSpeed = 2.0f;
  // The services' settings write the package identifier's place as "{packageId}"; the rating
  // window's template writes it "{0}".
  ui.AndroidRatingURI = ServiceSettings::Load(resources).storePageTemplate;
  // The search goes on from the place just replaced, and "{0}" does not match the slot, so each
  // occurrence is changed once and the loop ends when none is left. A template ending in
  // "id={packageId}" comes to end in "id={0}".
  for (size_t at = ui.AndroidRatingURI.find(ServiceSettings::kPackageIdSlot); at != std::string::npos;
       at = ui.AndroidRatingURI.find(ServiceSettings::kPackageIdSlot, at)) {
    ui.AndroidRatingURI.replace(at, ServiceSettings::kPackageIdSlot.size(), UIManager::kPackagePlaceholder);
  }

  // The main panel and the header come first and the three windows after them, so that the
  // windows' veils lie over both. The steps below need the fields these calls fill in.
  BuildMainPanel(w, root, ui);
  BuildHeader(w, root, ui);
  BuildMapPicker(w, root, ui);
  BuildSettings(w, root, ui);
  BuildRateWindow(w, root, ui);

  // Where the pieces go on an upright window (design 1200 wide; see MenuShape).
  const Vec2 top(0.0f, 1.0f), bottom(0.0f, 0.0f), topRight(1.0f), bottomRight(1.0f, 0.0f), bottomCentre(0.5f, 0.0f);
  // Each point serves as anchor and pivot alike, so a piece hangs by its own matching corner. The
  // row under the account box, which ends at 154, starts at 176 and just fits across 1200: the
  // name spans 30 to 550, gold 570 to 860 and gems 880 to 1170. At the bottom the item panel
  // covers 326 to 606 and the tabs start at 626.
  const struct {
    const char* name;
    UiPlacement upright;
  } moves[] = {
      {"Gold", Place(topRight, topRight, Vec2(-340.0f, -176.0f), Vec2(290.0f, 84.0f))},
      {"Gems", Place(topRight, topRight, Vec2(-30.0f, -176.0f), Vec2(290.0f, 84.0f))},
      {"Name", Place(top, top, Vec2(30.0f, -176.0f), Vec2(520.0f, 84.0f))},
      {"your_name", Place(top, top, Vec2(30.0f, -264.0f), Vec2(520.0f, 40.0f))},
      {"Previous", Centred(Vec2(-470.0f, 60.0f), Vec2(120.0f))},
      {"Next", Centred(Vec2(470.0f, 60.0f), Vec2(120.0f))},
      {"Characters Tab", Place(bottomCentre, bottomCentre, Vec2(-180.0f, 626.0f), Vec2(340.0f, 96.0f))},
      {"Weapons Tab", Place(bottomCentre, bottomCentre, Vec2(180.0f, 626.0f), Vec2(340.0f, 96.0f))},
      {"Item Panel", Place(bottomCentre, bottomCentre, Vec2(0.0f, 326.0f), Vec2(800.0f, 280.0f))},
      {"Play", Place(bottomRight, bottomRight, Vec2(-40.0f, 40.0f), Vec2(520.0f, 150.0f))},
      {"Watch Ad", Place(bottomRight, bottomRight, Vec2(-40.0f, 210.0f), Vec2(520.0f, 90.0f))},
      {"Settings", Place(bottom, bottom, Vec2(40.0f, 40.0f), Vec2(520.0f, 90.0f))},
      {"Leaderboard", Place(bottom, bottom, Vec2(40.0f, 150.0f), Vec2(520.0f, 90.0f))},
  };
  for (const auto& move : moves) {
    // Pieces of the main panel are found by name. The two counters belong to the header, so they
    // are reached through `ui` and compared by name.
    GameObject* element = ui.mainMenu->FindInHierarchy(move.name);
    if (!element && ui.goldContainer->Name() == move.name) element = ui.goldContainer.Get();
    if (!element && ui.gemContainer->Name() == move.name) element = ui.gemContainer.Get();
    // A renamed element stops the scene from being built, instead of staying at its wide placement
    // unnoticed on upright windows.
    if (!element) throw engine::AuthoringError("main menu", move.name, "no such element to move on an upright window");
    shape.Add(*element, move.upright);
  }

  // PanelUnderPicker acts through this group; without it the panel would keep taking focus under
  // the picker.
  ui.mainMenu->AddComponent<engine::OpacityGroup>();
  ui.mainMenu->AddComponent<PanelUnderPicker>(*ui.mapSelectionMenu);

  // Added while the controller is still off, so that it comes to life together with the UIManager
  // beside it.
  controller.AddComponent<MenuInput>();
  controller.SetActive(true);
}

void RegisterMainMenuScene(World& world) {
  // The builder works on the world it is handed and captures nothing, so it keeps no reference to
  // the one registered with here.
  world.RegisterScene(SceneNames::kMainMenu, [](World& w) { BuildMainMenuScene(w); });
}

}  // namespace content
