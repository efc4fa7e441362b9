#include "content/game_over_screen.h"

#include <string>

#include "content/arena_builder.h"
#include "content/label_fit.h"
#include "content/pause_panel.h"
#include "engine/anim/animation_library.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/input/control_path.h"
#include "engine/input/input_action_system.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "front_end/records/text_language_setter.h"
#include "match/match_manager.h"
#include "match_ui/game_over_manager.h"
#include "match_ui/gui_manager.h"
#include "services/advertisement_manager.h"

namespace content {

namespace {

using engine::GameObject;
using engine::UiPlacement;
using engine::Vec2;
using engine::Vec4;
using engine::World;

constexpr const char* kScreenController = "Animations/game_over_screen.json";
// Two designs, one for each arrangement. Side by side, the card left of the centre and the model
// right of it need kWideDesign in view: a window at least that wide for its height keeps the
// design's height on screen, a narrower one (4:3) its width. One above the other, a tall window
// keeps the square design's width.
constexpr Vec2 kReference{1080.0f, 1080.0f};
constexpr Vec2 kWideDesign{1700.0f, 1080.0f};
constexpr Vec2 kCardSize{960.0f, 970.0f};
constexpr float kWideCardX = -330.0f;  // the card's centre left of the screen's, side by side
// The bonus offer's height and its gap above the buttons: the card is that much shorter while no
// offer shows, its rows above closing up on the buttons below.
constexpr float kOfferY = -200.0f;
constexpr float kOfferSlot = 170.0f;
constexpr int kSortOrder = 10;  // over the HUD
// What the screen and its bonus offer wait after coming into view before they take a press.
constexpr float kSettleSeconds = 0.5f;

const Vec4 kCard{0.1f, 0.055f, 0.045f, 0.93f};
const Vec4 kCardEdge{0.95f, 0.5f, 0.15f, 1.0f};
const Vec4 kTrack{0.04f, 0.02f, 0.02f, 0.9f};
const Vec4 kWarmText{1.0f, 0.93f, 0.8f, 1.0f};
const Vec4 kDimText{0.85f, 0.7f, 0.55f, 1.0f};
const Vec4 kGainText{1.0f, 0.8f, 0.3f, 1.0f};
const Vec4 kCauseText{1.0f, 0.55f, 0.4f, 1.0f};
const Vec4 kOutline{0.2f, 0.06f, 0.02f, 1.0f};
const Vec4 kGold{1.0f, 0.8f, 0.2f, 1.0f};
const Vec4 kXpBar{1.0f, 0.55f, 0.12f, 1.0f};
const Vec4 kOfferFace{0.35f, 0.12f, 0.45f, 0.95f};
const Vec4 kWatchFace{0.3f, 0.75f, 0.35f, 1.0f};
const Vec4 kMenuFace{0.55f, 0.4f, 0.32f, 1.0f};
const Vec4 kPlayFace{0.98f, 0.5f, 0.14f, 1.0f};

// Anchor and pivot are both centred, so a position is the offset between the parent's centre and
// the element's, with y growing upwards: the title sits at 395, the buttons at -350.
UiPlacement At(Vec2 position, Vec2 size) { return {Vec2(0.5f), Vec2(0.5f), position, size}; }

engine::Label& Text(World& w, GameObject& parent, const char* name, const UiPlacement& at, float size,
                    engine::TextAlign align, const Vec4& color = kWarmText) {
  engine::Label& label = engine::ui::CreateLabel(w, parent, name, at, "", size);
  label.SetColor(color);
  label.SetOutline(2, kOutline);
  label.SetAlignment(align);
  label.SetVerticalAlignment(engine::TextVerticalAlign::kMiddle);
  label.SetWraps(false);
  label.SetBlocksInput(false);
  return label;
}

// A label whose text is the language table's `key`.
engine::Label& Caption(World& w, GameObject& parent, const char* key, const UiPlacement& at, float size,
                       engine::TextAlign align, const Vec4& color = kDimText) {
  engine::Label& label = Text(w, parent, key, at, size, align, color);
  label.Object().AddComponent<TextLanguageSetter>(key);
  FitLabel(label);
  return label;
}

engine::Button& TextButton(World& w, GameObject& parent, const char* key, const UiPlacement& at,
                           const Vec4& face, float fontSize) {
  engine::Button& button = engine::ui::CreateButton(w, parent, key, at, "", face);
  if (auto* image = button.Object().GetComponent<engine::UiImage>()) {
    image->SetSprite(w.System<engine::CanvasSystem>().Sprites().RoundedRect(24));
    image->SetType(engine::ImageType::kSliced);
  }
  if (auto* caption = button.Object().GetComponentInChildren<engine::Label>()) {
    caption->SetFontSize(fontSize);
    caption->SetBold(true);
    caption->SetColor(kWarmText);
    caption->SetOutline(2, kOutline);
    caption->Object().AddComponent<TextLanguageSetter>(key);
    // A long caption ("Werbung ansehen") takes two lines rather than shrinking to small print.
    FitLabel(*caption, 12.0f, true);
  }
  return button;
}

engine::UiImage& Coin(World& w, GameObject& parent, Vec2 position, float size) {
  engine::UiImage& coin = engine::ui::CreateImage(w, parent, "Coin", At(position, Vec2(size)), kGold);
  coin.SetSprite(w.System<engine::CanvasSystem>().Sprites().Circle(64));
  coin.SetBlocksInput(false);
  return coin;
}

// Turns the window's shape into the screen's arrangement: the card and the game-over model's
// corner of the screen sit side by side or one above the other, and the canvas keeps the whole of
// that arrangement's design in view. The card leaves no empty slot where no bonus offer shows.
class GameOverLayout : public engine::Component {
 public:
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::UiRect> card;
  engine::Ref<engine::Camera> modelCamera;
  engine::Ref<engine::OpacityGroup> group;
  engine::Ref<engine::Button> firstFocus;
  engine::Ref<GameObject> offer;

  void OnFrame() override {
    const Vec2 size = GetWorld().System<engine::Screen>().Size();
    const int tall = size.y > size.x ? 1 : 0;
    if (tall != arrangement_) Arrange(tall == 1);
    if (const bool offered = offer && offer->ActiveSelf(); offered != offered_) {
      offered_ = offered;
      if (engine::UiRect* rect = card.Get()) rect->SetSizeDelta(CardSize());
    }
    if (engine::Canvas* c = canvas.Get(); c && size.y > 0.0f) {
      const Vec2 design = tall ? kReference : kWideDesign;
      c->SetMatchWidthOrHeight(size.x / size.y >= design.x / design.y ? 1.0f : 0.0f);
    }
    // The screen coming into view puts the focus on play again (shown once an arrow is used).
    const bool shown = group && group->Opacity() > 0.0f;
    if (shown && !wasShown_ && firstFocus)
      GetWorld().System<engine::CanvasSystem>().SetFocus(firstFocus.Get(), false);
    wasShown_ = shown;
    // The model's camera draws over the match picture: it comes and goes with the screen, or the
    // model of the last game over would stand over the next life.
    if (engine::Camera* camera = modelCamera.Get(); camera && camera->Enabled() != shown) camera->SetEnabled(shown);
  }

 private:
  void Arrange(bool tall) {
    arrangement_ = tall ? 1 : 0;
    if (engine::Canvas* c = canvas.Get()) c->SetReferenceResolution(tall ? kReference : kWideDesign);
    engine::Camera* camera = modelCamera.Get();
    engine::UiRect* rect = card.Get();
    if (tall) {
      // The card at the bottom, the model over it.
      if (rect) rect->Place(Vec2(0.5f, 0.0f), Vec2(0.5f, 0.0f), Vec2(0.0f, 50.0f), CardSize());
      if (camera) camera->viewport = engine::ViewportRect{0.2f, 0.62f, 0.6f, 0.34f};
    } else {
      if (rect) rect->Place(Vec2(0.5f), Vec2(0.5f), Vec2(kWideCardX, 0.0f), CardSize());
      if (camera) camera->viewport = engine::ViewportRect{0.57f, 0.12f, 0.36f, 0.76f};
    }
  }

  Vec2 CardSize() const { return offered_ ? kCardSize : kCardSize - Vec2(0.0f, kOfferSlot); }

  int arrangement_ = -1;
  bool wasShown_ = false;
  bool offered_ = true;  // the card is built at its full height
};

// Pins the card's rows to its edges, keeping where they stand at its full height: the buttons
// under the offer to the bottom edge, everything else to the top, so that a change of height
// opens or closes the offer's slot between them.
void PinRowsToEdges(GameObject& card) {
  for (const auto& child : card.Children()) {
    engine::UiRect* rect = child->GetComponent<engine::UiRect>();
    if (!rect || rect->AnchorMin() != rect->AnchorMax()) continue;  // the face stretches
    const Vec2 at = rect->AnchoredPosition();
    const bool below = at.y < kOfferY;
    rect->SetAnchors(Vec2(0.5f, below ? 0.0f : 1.0f), Vec2(0.5f, below ? 0.0f : 1.0f));
    rect->SetAnchoredPosition(Vec2(at.x, at.y + (below ? 0.5f : -0.5f) * kCardSize.y));
  }
}

// A gamepad works the screen's buttons as the keyboard does: the d-pad moves the focus like the
// arrows and South presses like Enter. Only while the screen is fully shown, so that a press meant
// for the match never reaches it.
class GamepadFocus : public engine::Component {
 public:
  engine::Ref<engine::OpacityGroup> group;

  void OnFrame() override {
    auto* actions = GetWorld().FindSystem<engine::InputActionSystem>();
    auto* input = GetWorld().FindSystem<engine::InputSystem>();
    if (!actions || !input) return;
    const bool live = group && group->Opacity() >= 1.0f;
    for (Mapping& m : mappings_) {
      engine::ControlPath control;
      control.gamepad = m.button;
      const bool held = actions->ReadControl(control).x > 0.5f;
      if (live && held && !m.held) {
        // Down and up go in together, so a held button gives a single press and no key is left
        // down.
        input->InjectKey(m.key, true);
        input->InjectKey(m.key, false);
      }
      // Recorded even while the screen is not live: a button already held when the screen becomes
      // fully shown does not count until it is let go and pressed again.
      m.held = held;
    }
  }

 private:
  struct Mapping {
    engine::GamepadControl button;
    engine::Key key;
    bool held;
  };
  Mapping mappings_[5] = {{engine::GamepadControl::kDpadUp, engine::Key::kUp, false},
                          {engine::GamepadControl::kDpadDown, engine::Key::kDown, false},
                          {engine::GamepadControl::kDpadLeft, engine::Key::kLeft, false},
                          {engine::GamepadControl::kDpadRight, engine::Key::kRight, false},
                          {engine::GamepadControl::kButtonSouth, engine::Key::kReturn, false}};
};

// One line of the card: a caption, the value counting and the gain.
struct Row {
  // Null on a row built without a value, as the XP row is.
  engine::Label* value;
  engine::Label* gain;
};

Row StatRow(World& w, GameObject& card, const char* key, float y, bool withValue) {
  Caption(w, card, key, At(Vec2(-270.0f, y), Vec2(320.0f, 64.0f)), 44.0f, engine::TextAlign::kLeft);
  Row row{nullptr, nullptr};
  if (withValue)
    row.value =
        &Text(w, card, "Value", At(Vec2(15.0f, y), Vec2(300.0f, 64.0f)), 52.0f, engine::TextAlign::kRight);
  row.gain = &Text(w, card, "Gain", At(Vec2(315.0f, y), Vec2(210.0f, 64.0f)), 46.0f,
                   engine::TextAlign::kRight, kGainText);
  return row;
}

}  // namespace

void BuildGameOverScreen(World& w, GUIManager& gui, MatchManager& match, const ArenaObjects& arena) {
  engine::SpriteLibrary& sprites = w.System<engine::CanvasSystem>().Sprites();
  engine::Canvas& canvas = engine::ui::CreateCanvas(w, "Game Over", kReference);
  canvas.SetSortOrder(kSortOrder);

  GameObject& screen = engine::ui::CreateElement(w, canvas.Object(), "Screen", At(Vec2(0.0f), kReference));
  screen.GetComponent<engine::UiRect>()->StretchToParent();
  engine::OpacityGroup& group = screen.AddComponent<engine::OpacityGroup>();
  group.SetOpacity(0.0f);
  // The screen comes in where the HUD and its pause panel were: a tap aimed at the panel's Yes a
  // moment before would otherwise press what now stands there.
  group.SetSettleSeconds(kSettleSeconds);

  engine::UiImage& shade = engine::ui::CreateImage(w, screen, "Shade", At(Vec2(0.0f), kReference),
                                                   Vec4(0.02f, 0.01f, 0.01f, 0.55f));
  shade.Object().GetComponent<engine::UiRect>()->StretchToParent();

  // The card, edged in ember orange.
  engine::UiImage& edge = engine::ui::CreateImage(w, screen, "Panel", At(Vec2(0.0f), kCardSize), kCardEdge);
  edge.SetSprite(sprites.RoundedRect(40));
  edge.SetType(engine::ImageType::kSliced);
  GameObject& card = edge.Object();
  engine::UiImage& face = engine::ui::CreateImage(w, card, "Face", At(Vec2(0.0f), kCardSize), kCard);
  face.SetSprite(sprites.RoundedRect(36));
  face.SetType(engine::ImageType::kSliced);
  face.Object().GetComponent<engine::UiRect>()->StretchToParent(Vec4(5.0f));

  engine::Label& title = Caption(w, card, "game_over", At(Vec2(0.0f, 420.0f), Vec2(880.0f, 90.0f)), 74.0f,
                                 engine::TextAlign::kCenter, kWarmText);
  title.SetBold(true);
  // What ended the life, under the title.
  engine::Label& cause = Text(w, card, "Death Cause", At(Vec2(0.0f, 350.0f), Vec2(880.0f, 50.0f)), 36.0f,
                              engine::TextAlign::kCenter, kCauseText);
  FitLabel(cause);
  gui.deathCauseText = &cause;

  // The account level (authored at half size: the pulse swells it from there) and its progress.
  engine::Label& level = Text(w, card, "Account Level", At(Vec2(0.0f, 280.0f), Vec2(1600.0f, 130.0f)), 104.0f,
                              engine::TextAlign::kCenter);
  level.SetBold(true);
  level.Object().transform.SetLocalScale(engine::Vec3(0.5f, 0.5f, 1.0f));
  gui.currentLevelText = &level;
  const UiPlacement bar = At(Vec2(0.0f, 215.0f), Vec2(820.0f, 34.0f));
  engine::UiImage& track = engine::ui::CreateImage(w, card, "Account XP Track", bar, kTrack);
  track.SetSprite(sprites.RoundedRect(14));
  track.SetType(engine::ImageType::kSliced);
  engine::UiImage& fill = engine::ui::CreateImage(w, card, "Account XP Fill", bar, kXpBar);
  fill.SetSprite(sprites.RoundedRect(14));
  fill.SetFill(engine::FillMethod::kHorizontal);
  fill.SetFillAmount(0.0f);
  gui.currentXpFill = &fill;

  Caption(w, card, "earned", At(Vec2(300.0f, 145.0f), Vec2(240.0f, 50.0f)), 34.0f, engine::TextAlign::kRight);
  const Row xp = StatRow(w, card, "xp", 90.0f, false);
  const Row gold = StatRow(w, card, "gold", 15.0f, true);
  const Row rating = StatRow(w, card, "rating", -60.0f, true);
  Coin(w, card, Vec2(195.0f, 15.0f), 38.0f);
  gui.xpEarnedText = xp.gain;
  gui.goldEarnedText = gold.gain;
  gui.currentGoldText = gold.value;
  gui.ratingEarnedText = rating.gain;
  gui.currentRatingText = rating.value;

  // The bonus offer: what a watched ad adds, and its button. Hidden until an ad is ready. The
  // amounts and their units share one line left of the button, each in a box that holds six
  // figures, with a gap before the button that the widest unit (Korean's) leaves clear.
  engine::UiImage& offer = engine::ui::CreateImage(
      w, card, "Watch Ad", At(Vec2(0.0f, kOfferY), Vec2(880.0f, kOfferSlot - 20.0f)), kOfferFace);
  offer.SetSprite(sprites.RoundedRect(28));
  offer.SetType(engine::ImageType::kSliced);
  GameObject& offerObject = offer.Object();
  // The offer appears whenever an ad is ready, under a finger that may be about to press.
  offerObject.AddComponent<engine::OpacityGroup>().SetSettleSeconds(kSettleSeconds);
  Caption(w, offerObject, "bonus", At(Vec2(-160.0f, 38.0f), Vec2(400.0f, 50.0f)), 38.0f,
          engine::TextAlign::kCenter, kGainText)
      .SetBold(true);
  gui.rewardGoldText = &Text(w, offerObject, "Bonus Gold", At(Vec2(-337.0f, -25.0f), Vec2(176.0f, 56.0f)),
                             40.0f, engine::TextAlign::kRight);
  Coin(w, offerObject, Vec2(-228.0f, -25.0f), 36.0f);
  gui.rewardXpText = &Text(w, offerObject, "Bonus XP", At(Vec2(-115.0f, -25.0f), Vec2(170.0f, 56.0f)), 40.0f,
                           engine::TextAlign::kRight);
  Caption(w, offerObject, "xp", At(Vec2(42.0f, -25.0f), Vec2(124.0f, 56.0f)), 34.0f,
          engine::TextAlign::kLeft);
  engine::Button& watch =
      TextButton(w, offerObject, "watch_ad", At(Vec2(275.0f, 0.0f), Vec2(300.0f, 100.0f)), kWatchFace, 38.0f);
  BindWithSound(watch, gui, &GUIManager::OnWatchAdPressed);
  offerObject.SetActive(false);
  gui.watchAdObject = &offerObject;

  engine::Button& menu =
      TextButton(w, card, "menu", At(Vec2(-215.0f, -375.0f), Vec2(400.0f, 110.0f)), kMenuFace, 46.0f);
  BindWithSound(menu, gui, &GUIManager::OnMenuPressed);
  engine::Button& play =
      TextButton(w, card, "play_again", At(Vec2(215.0f, -375.0f), Vec2(400.0f, 110.0f)), kPlayFace, 46.0f);
  BindWithSound(play, gui, &GUIManager::OnPlayPressed);

  PinRowsToEdges(card);

  GameOverLayout& layout = screen.AddComponent<GameOverLayout>();
  layout.canvas = &canvas;
  layout.card = card.GetComponent<engine::UiRect>();
  layout.modelCamera = arena.gameOverCamera ? arena.gameOverCamera->GetComponent<engine::Camera>() : nullptr;
  layout.group = &group;
  layout.firstFocus = &play;
  layout.offer = &offerObject;
  screen.AddComponent<GamepadFocus>().group = &group;

  GameOverManager& model = screen.AddComponent<GameOverManager>();
  model.characterContainer = arena.gameOverCharacterContainer;
  engine::Animator& animator = screen.AddComponent<engine::Animator>(
      w.System<engine::AnimationLibrary>().Controller(kScreenController));
  match.gameOverAnimator = &animator;

  if (AdvertisementManager* ads = AdvertisementManager::instance.Get())
    ads->SetRewardReceiver(AdvertisementManager::kGameOverReward, gui, &GUIManager::AdRewardCollected);
}

}  // namespace content
