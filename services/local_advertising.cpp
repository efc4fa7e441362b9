/*
 * Plays an ad network inside the game's own loop. An ad unit goes from empty to loading to ready,
 * and back to empty when its ad is shown or its load fails. OnFrame counts down the loads and the
 * one advert on screen, then reads the controls that close it. Results go out through Notify,
 * which posts them to the AdvertisingSystem, so no handler runs inside the call that caused it.
 * Loads are ignored and shows refused until the notice posted by Initialize has been delivered.
 */
#include "services/local_advertising.h"

#include <cmath>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/number_text.h"
#include "engine/core/world.h"
#include "engine/input/control_path.h"
#include "engine/input/input_action_system.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "services/advertising_system.h"

namespace {

using engine::UiPlacement;
using engine::Vec2;
using engine::Vec4;

// Above every canvas the game makes.
constexpr int kAdvertSortOrder = 10000;
constexpr const char* kRewardLabel = "Reward";

UiPlacement Place(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) { return {anchor, pivot, position, size}; }

}  // namespace

// self_ is a shared cell that holds the pointer to this backend. Closures that run later copy the
// cell, not the bare pointer, so they can tell whether the backend still exists.
LocalAdvertising::LocalAdvertising(AdvertisingSystem& system)
    : system_(system), self_(std::make_shared<LocalAdvertising*>(this)) {}

// Nulls the shared cell, so queued notices and button presses that come later return without
// touching the destroyed backend.
LocalAdvertising::~LocalAdvertising() { *self_ = nullptr; }

void LocalAdvertising::SetLoadSeconds(float seconds) {
  // Zero and negative values are ignored and the earlier length stays. A load already under way
  // keeps its time, because LoadRewardedAd copied it at the request.
  if (seconds > 0.0f) loadSeconds_ = seconds;
}

void LocalAdvertising::SetAdSeconds(float seconds) {
  if (seconds > 0.0f) adSeconds_ = seconds;
}

// Posts one notice that applies `call` to each subscribed handler set, in order of subscription.
// The closure owns `call`, so callers capture the ad unit id by value; a reference could be dead
// by the next frame.
template <class F>
void LocalAdvertising::Notify(F&& call) {
  // Handlers are read when the notice is delivered, as an SDK's event would be raised then.
  system_.Post([self = self_, call = std::forward<F>(call)] {
    LocalAdvertising* ads = *self;
    if (!ads) return;
    for (const RewardedAdHandlers& handlers : ads->rewardedHandlers_) call(handlers);
  });
}

void LocalAdvertising::SubscribeInitialized(std::function<void()> handler) {
  if (handler) initializedHandlers_.push_back(std::move(handler));
}

void LocalAdvertising::Initialize() {
  // initializing_ stays true for good, so repeated calls post no second notice.
  if (initializing_ || initialized_) return;
  initializing_ = true;
  system_.Post([self = self_] {
    LocalAdvertising* ads = *self;
    if (!ads) return;
    // Set before the handlers run, so a handler can ask for its first ad right here;
    // LoadRewardedAd would otherwise ignore it.
    ads->initialized_ = true;
    // A handler may subscribe another; that one hears the next initialisation, which never comes.
    const std::vector<std::function<void()>> handlers = ads->initializedHandlers_;
    // The loop walks a copy, because a handler that subscribes another could make
    // initializedHandlers_ reallocate.
    for (const auto& handler : handlers) handler();
  });
}

void LocalAdvertising::SubscribeRewarded(RewardedAdHandlers handlers) { rewardedHandlers_.push_back(std::move(handlers)); }

bool LocalAdvertising::IsRewardedAdReady(const std::string& adUnitId) const {
  if (!initialized_) return false;
  auto it = units_.find(adUnitId);
  return it != units_.end() && it->second.slot == Slot::kReady;
}

void LocalAdvertising::LoadRewardedAd(const std::string& adUnitId) {
  if (!initialized_) return;
  // Counts requests, not loads: one for a unit that is already loading or ready is counted too.
  ++loadRequests_;
  Unit& unit = units_[adUnitId];
  if (unit.slot != Slot::kEmpty) return;  // one ad per unit, one request at a time
  unit.slot = Slot::kLoading;
  unit.loadLeft = loadSeconds_;
}

void LocalAdvertising::ShowRewardedAd(const std::string& adUnitId) {
  auto it = units_.find(adUnitId);
  // Only one advert can be up. A show refused because another is active leaves its own unit's
  // ready ad in place for a later try.
  if (!initialized_ || showing_.active || it == units_.end() || it->second.slot != Slot::kReady) {
    Notify([adUnitId](const RewardedAdHandlers& h) {
      if (h.displayFailed) h.displayFailed(adUnitId, kNotReadyError);
    });
    return;
  }
  it->second.slot = Slot::kEmpty;  // the shown ad is used up
  // showing_ has to be filled before BuildAdvert, which writes the first countdown text from it.
  showing_ = Showing{true, false, adSeconds_, adUnitId};
  BuildAdvert();
  Notify([adUnitId](const RewardedAdHandlers& h) {
    if (h.displayed) h.displayed(adUnitId);
  });
}

void LocalAdvertising::OnFrame(float realSeconds) {
  for (auto& [adUnitId, unit] : units_) {
    if (unit.slot != Slot::kLoading) continue;
    // With the default 1 second and frames of 0.25, the time left goes 0.75, 0.5, 0.25, 0, and the
    // load is answered on the fourth call.
    unit.loadLeft -= realSeconds;
    if (unit.loadLeft > 0.0f) continue;
    // Read when the time is up, so a change of the flag also decides loads already under way. A
    // failure empties the slot, which lets the game request again.
    if (loadsFail_) {
      unit.slot = Slot::kEmpty;
      Notify([id = adUnitId](const RewardedAdHandlers& h) {
        if (h.loadFailed) h.loadFailed(id, kNoFillError);
      });
    } else {
      unit.slot = Slot::kReady;
      Notify([id = adUnitId](const RewardedAdHandlers& h) {
        if (h.loaded) h.loaded(id);
      });
    }
  }
  if (!showing_.active) return;

  // rewarded latches, so an advert earns at most one reward. The notice is posted before the close
  // controls are read, so even when both fall in the same frame the reward arrives ahead of the
  // hidden notice.
  if (!showing_.rewarded) {
    showing_.remaining -= realSeconds;
    if (showing_.remaining <= 0.0f) {
      showing_.remaining = 0.0f;
      showing_.rewarded = true;
      Notify([id = showing_.adUnitId](const RewardedAdHandlers& h) {
        if (h.rewardReceived) h.rewardReceived(id, kRewardLabel, 1);
      });
    }
  }
  UpdateCountdown();

  engine::World& world = system_.GetWorld();
  bool closePressed = false;
  if (auto* input = world.FindSystem<engine::InputSystem>()) closePressed = input->KeyDown(engine::Key::kEscape);
  if (auto* actions = world.FindSystem<engine::InputActionSystem>()) {
    // South presses the focused close button, East backs out of the advert; both on the press only.
    engine::ControlPath button;
    button.gamepad = engine::GamepadControl::kButtonSouth;
    const bool southHeld = actions->ReadControl(button).x > 0.5f;
    button.gamepad = engine::GamepadControl::kButtonEast;
    const bool eastHeld = actions->ReadControl(button).x > 0.5f;
    // A press is a button held now but not on the previous frame. As both flags start true, held,
    // held, released, held closes only on the fourth frame.
    closePressed |= (southHeld && !southHeldBefore_) || (eastHeld && !eastHeldBefore_);
    southHeldBefore_ = southHeld;
    eastHeldBefore_ = eastHeld;
  }
  if (closePressed) {
    Close();
    return;
  }
  // The close button keeps the focus, so that Enter closes the advert.
  if (engine::Button* close = closeButton_.Get()) {
    auto& canvas = world.System<engine::CanvasSystem>();
    if (canvas.Focused() != close) canvas.SetFocus(close, true);
  }
}

void LocalAdvertising::Close() {
  // The button, the keys and outside callers all end here; a second call finds nothing active and
  // posts no second hidden notice.
  if (!showing_.active) return;
  // Copied first, because the reset below wipes the id that the notice needs.
  const std::string adUnitId = showing_.adUnitId;
  // The reset drops the countdown too, so an advert closed with 2 seconds left never earns its
  // reward.
  showing_ = Showing{};
  if (engine::GameObject* advert = advert_.Get()) system_.GetWorld().Remove(*advert);
  advert_ = nullptr;
  countdownText_ = nullptr;
  closeButton_ = nullptr;
  Notify([adUnitId](const RewardedAdHandlers& h) {
    if (h.hidden) h.hidden(adUnitId);
  });
}

void LocalAdvertising::ClickAd() {
  if (!showing_.active) return;
  // A click only sends a notice; the advert stays up and its countdown goes on.
  Notify([id = showing_.adUnitId](const RewardedAdHandlers& h) {
    if (h.clicked) h.clicked(id);
  });
}

void LocalAdvertising::UpdateCountdown() {
  engine::Label* text = countdownText_.Get();
  if (!text) return;
  // Rounded up, so 4.2 seconds left shows 5 and 0.1 shows 1; 0 is reached only once the reward is
  // earned.
  const int second = showing_.rewarded ? 0 : static_cast<int>(std::ceil(showing_.remaining));
  if (second == shownSecond_) return;
  shownSecond_ = second;
  // A tick once the reward is earned; until then the seconds left.
  text->SetText(second == 0 ? "\u2713" : engine::IntToText(second));
}

// Builds the whole advert under one root object, which Close later removes, and keeps references
// to the root, the countdown and the close button for OnFrame and Close.
void LocalAdvertising::BuildAdvert() {
  engine::World& world = system_.GetWorld();
  engine::SpriteLibrary& sprites = world.System<engine::CanvasSystem>().Sprites();
  engine::Canvas& canvas = engine::ui::CreateCanvas(world, "Advert");
  canvas.SetSortOrder(kAdvertSortOrder);
  engine::GameObject& root = canvas.Object();
  // An advert outlives a scene change under it: the hidden notice must still come.
  world.KeepAcrossScenes(root);
  advert_ = &root;

  // The backdrop covers the whole screen and takes every press, so nothing under it is reached.
  engine::UiImage& backdrop = engine::ui::CreateImage(world, root, "Backdrop", Place(Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(100.0f)),
                                                      Vec4(0.02f, 0.02f, 0.05f, 1.0f));
  backdrop.Object().GetComponent<engine::UiRect>()->StretchToParent();

  // The poster: a warm sunset of stacked bands with a sun, inset from the screen's edges so that
  // it fits a wide window and a tall phone alike. Pressing it is the ad's click.
  engine::Button& poster = engine::ui::CreateButton(world, root, "Poster", Place(Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(100.0f)), "",
                                                    Vec4(0.16f, 0.07f, 0.22f, 1.0f));
  // The 150 inset leaves room for the countdown and the close button, which reach 30 + 90 = 120
  // units down from the top.
  poster.Object().GetComponent<engine::UiRect>()->StretchToParent(Vec4(60.0f, 60.0f, 60.0f, 150.0f));
  // Same tint focused or not, so the poster does not change its look if it gets the focus.
  poster.Tints().focused = poster.Tints().normal;
  poster.SetOnClick([self = self_] {
    if (LocalAdvertising* ads = *self) ads->ClickAd();
  });
  const Vec4 bands[] = {{0.45f, 0.1f, 0.3f, 1.0f}, {0.8f, 0.25f, 0.2f, 1.0f}, {0.98f, 0.55f, 0.15f, 1.0f}};
  // The bands all start at the poster's bottom edge and end at 0.36, 0.24 and 0.12 of its height,
  // so each later one covers the lower part of those before it and three equal strips show.
  for (int i = 0; i < 3; ++i) {
    engine::UiImage& band = engine::ui::CreateImage(world, poster.Object(), "Band", Place(Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(100.0f)),
                                                    bands[i]);
    auto* rect = band.Object().GetComponent<engine::UiRect>();
    rect->SetAnchors(Vec2(0.0f, 0.0f), Vec2(1.0f, 0.12f * static_cast<float>(3 - i)));
    rect->SetSizeDelta(Vec2(0.0f));
    // The artwork lets presses through, so they reach the poster button beneath; the sun and the
    // title do the same.
    band.SetBlocksInput(false);
  }
  // Centred at 0.36 of the height, on the upper edge of the tallest band.
  engine::UiImage& sun = engine::ui::CreateImage(world, poster.Object(), "Sun", Place(Vec2(0.5f, 0.36f), Vec2(0.5f), Vec2(0.0f), Vec2(360.0f)),
                                                 Vec4(1.0f, 0.82f, 0.3f, 1.0f));
  sun.SetSprite(sprites.Circle(360));
  sun.SetBlocksInput(false);
  engine::Label& title = engine::ui::CreateLabel(world, poster.Object(), "Title",
                                                 Place(Vec2(0.5f, 0.78f), Vec2(0.5f), Vec2(0.0f), Vec2(900.0f, 160.0f)), "EMBERWAKE", 120.0f);
  title.SetBold(true);
  title.SetAlignment(engine::TextAlign::kCenter);
  title.SetVerticalAlignment(engine::TextVerticalAlign::kMiddle);
  title.SetColor(Vec4(1.0f, 0.93f, 0.8f, 1.0f));
  title.SetOutline(4, Vec4(0.25f, 0.05f, 0.1f, 1.0f));
  title.SetBlocksInput(false);

  // Top right, above the poster: the seconds left, then the close button.
  engine::Label& countdown = engine::ui::CreateLabel(world, root, "Countdown",
                                                     Place(Vec2(1.0f), Vec2(1.0f), Vec2(-160.0f, -30.0f), Vec2(100.0f, 90.0f)), "", 64.0f);
  countdown.SetAlignment(engine::TextAlign::kCenter);
  countdown.SetVerticalAlignment(engine::TextVerticalAlign::kMiddle);
  countdown.SetColor(Vec4(1.0f));
  countdown.SetBlocksInput(false);
  countdownText_ = &countdown;
  // No second equals -1, so the call below fills the new label at once, whatever number the
  // previous advert ended on. countdownText_ must be set by then, or the call returns early.
  shownSecond_ = -1;
  UpdateCountdown();

  // The button spans 40 to 130 units from the right edge and the countdown starts at 160, which
  // leaves a gap of 30.
  engine::Button& close = engine::ui::CreateButton(world, root, "Close", Place(Vec2(1.0f), Vec2(1.0f), Vec2(-40.0f, -30.0f), Vec2(90.0f)),
                                                   "\u2715", Vec4(0.9f, 0.9f, 0.92f, 1.0f));
  if (auto* face = close.Object().GetComponent<engine::UiImage>()) face->SetSprite(sprites.Circle(90));
  if (auto* caption = close.Object().GetComponentInChildren<engine::Label>()) {
    caption->SetColor(Vec4(0.1f, 0.1f, 0.12f, 1.0f));
    caption->SetFontSize(54.0f);
  }
  close.SetOnClick([self = self_] {
    if (LocalAdvertising* ads = *self) ads->Close();
  });
  closeButton_ = &close;
  world.System<engine::CanvasSystem>().SetFocus(&close, true);

  // A gamepad button held when the advert opened (the press that asked for it) is not a close.
  southHeldBefore_ = true;
  eastHeldBefore_ = true;
}
