// Buttons: a click is a press and a release over the same button; hit testing picks the topmost;
// not-pressable buttons; tints; keyboard focus with Tab, arrows and Enter; bindings.

#include <SDL_events.h>

#include <algorithm>

#include "engine/ui/ui_draw_list.h"
#include "tests/ui/ui_fixture.h"

using engine::Button;
using engine::GameObject;
using engine::InputSystem;
using engine::Key;
using engine::SelectableState;
using engine::UiImage;
using test::UiFixture;
using test::Vec2;
using test::Vec4;

namespace {

class ButtonTest : public UiFixture {
 protected:
  ButtonTest() {
    // Three buttons in a column, as on a menu: play at the top, then settings, then quit.
    for (int i = 0; i < 3; ++i) {
      Button& b = engine::ui::CreateButton(
          world, Root(), names[i], {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 200.0f - 200.0f * i}, {400, 120}},
          names[i]);
      b.SetOnClick([this, i] { ++clicks[i]; });
      buttons[i] = &b;
    }
    Frame();
  }
  Vec2 CentreOf(int i) const { return Vec2(960, 540 + 200 - 200 * i); }

  const char* names[3] = {"play", "settings", "quit"};
  Button* buttons[3] = {};
  int clicks[3] = {0, 0, 0};
};

// A controller with a bound operation, as the game's menu has.
class Counter : public engine::Component {
 public:
  void Pressed() { ++count; }
  void TalentPicked(int index) { picked.push_back(index); }
  int count = 0;
  std::vector<int> picked;
};

}  // namespace

TEST_F(ButtonTest, ClickIsAPressAndAReleaseOverTheSameButton) {
  struct Gesture {
    const char* what;
    Vec2 down, up;
    int expectedClicks;
  };
  const Gesture gestures[] = {
      {"down and up inside", CentreOf(0), CentreOf(0) + Vec2(150, 40), 1},
      {"down inside, up outside", CentreOf(0), Vec2(100, 100), 0},
      {"down outside, up inside", Vec2(100, 100), CentreOf(0), 0},
      {"down inside, up on another button", CentreOf(0), CentreOf(1), 0},
      {"just outside the edge", CentreOf(0) + Vec2(201, 0), CentreOf(0) + Vec2(201, 0), 0},
  };
  for (const Gesture& g : gestures) {
    clicks[0] = clicks[1] = 0;
    Press(g.down);
    Release(g.up);
    EXPECT_EQ(clicks[0], g.expectedClicks) << g.what;
    EXPECT_EQ(clicks[1], 0) << g.what;
  }
  // A tap within a single frame, and a finger instead of the mouse.
  input.InjectPointerDown(3, CentreOf(2));
  input.InjectPointerUp(3, CentreOf(2));
  Frame();
  EXPECT_EQ(clicks[2], 1);
}

TEST_F(ButtonTest, PressedTintWhileHeldOverIt) {
  UiImage* face = static_cast<UiImage*>(buttons[0]->TargetGraphic());
  Press(CentreOf(0));
  EXPECT_EQ(buttons[0]->State(), SelectableState::kPressed);
  EXPECT_EQ(face->Tint(), buttons[0]->Tints().pressed);
  input.InjectPointerMove(InputSystem::kMouseTouchId, Vec2(50, 50));  // dragged off: not pressed
  Frame();
  EXPECT_EQ(buttons[0]->State(), SelectableState::kNormal);
  Release(Vec2(50, 50));
  EXPECT_EQ(face->Tint(), buttons[0]->Tints().normal);
  EXPECT_EQ(clicks[0], 0);
}

TEST_F(ButtonTest, NotPressableButtonsShowItAndIgnorePresses) {
  buttons[1]->SetPressable(false);
  Frame();
  EXPECT_EQ(buttons[1]->State(), SelectableState::kDisabled);
  EXPECT_EQ(buttons[1]->TargetGraphic()->Tint(), buttons[1]->Tints().disabled);
  Click(CentreOf(1));
  EXPECT_EQ(clicks[1], 0);
  EXPECT_FALSE(buttons[1]->Click());
  // Made pressable while held down: the release does not count a press that was refused.
  Press(CentreOf(1));
  buttons[1]->SetPressable(true);
  Release(CentreOf(1));
  EXPECT_EQ(clicks[1], 0);
  Click(CentreOf(1));
  EXPECT_EQ(clicks[1], 1);
  // Switched off while held: no click on release.
  Press(CentreOf(1));
  buttons[1]->SetPressable(false);
  Release(CentreOf(1));
  EXPECT_EQ(clicks[1], 1);
}

TEST_F(ButtonTest, WidgetsOnTopBlockButLabelsAndChildImagesDoNot) {
  // An image drawn over the play button takes its presses.
  UiImage& cover =
      engine::ui::CreateImage(world, Root(), "cover", {{0.5f, 0.5f}, {0.5f, 0.5f}, {-150, 200}, {100, 120}});
  Frame();
  Click(CentreOf(0) + Vec2(-150, 0));
  EXPECT_EQ(clicks[0], 0);
  EXPECT_EQ(ui.ElementAt(CentreOf(0) + Vec2(-150, 0)), &cover.Object());
  // Told not to block, it lets them through; the caption label never blocks.
  cover.SetBlocksInput(false);
  Frame();
  Click(CentreOf(0) + Vec2(-150, 0));
  Click(CentreOf(0));  // right on the caption
  EXPECT_EQ(clicks[0], 2);
  // An icon inside the button passes its press up to the button.
  engine::ui::CreateImage(world, buttons[2]->Object(), "icon", {{0, 0.5f}, {0, 0.5f}, {40, 0}, {50, 50}});
  Frame();
  Click(CentreOf(2) + Vec2(-200 + 40, 0));
  EXPECT_EQ(clicks[2], 1);
  // A button switched off takes nothing; the screen under it is empty.
  buttons[2]->Object().SetActive(false);
  Frame();
  Click(CentreOf(2));
  EXPECT_EQ(clicks[2], 1);
  EXPECT_EQ(ui.ElementAt(CentreOf(2)), nullptr);
}

TEST_F(ButtonTest, KeyboardFocusMovesWithTabAndArrowsAndEnterClicks) {
  Key(Key::kReturn);  // no focus yet: nothing happens
  EXPECT_EQ(clicks[0] + clicks[1] + clicks[2], 0);

  Key(Key::kTab);
  EXPECT_EQ(ui.Focused(), buttons[0]);
  EXPECT_EQ(buttons[0]->State(), SelectableState::kFocused);
  Key(Key::kTab);
  EXPECT_EQ(ui.Focused(), buttons[1]);
  Key(Key::kReturn);
  EXPECT_EQ(clicks[1], 1);

  Key(Key::kDown);
  EXPECT_EQ(ui.Focused(), buttons[2]);
  Key(Key::kDown);  // nothing further down: focus stays
  EXPECT_EQ(ui.Focused(), buttons[2]);
  Key(Key::kTab);  // wraps round
  EXPECT_EQ(ui.Focused(), buttons[0]);
  input.InjectKey(Key::kLeftShift, true);
  Key(Key::kTab);
  input.InjectKey(Key::kLeftShift, false);
  EXPECT_EQ(ui.Focused(), buttons[2]);
  Key(Key::kUp);
  EXPECT_EQ(ui.Focused(), buttons[1]);

  // Not pressable: skipped by Tab; a focused button that stops being pressable loses focus.
  buttons[2]->SetPressable(false);
  Frame();
  Key(Key::kTab);
  EXPECT_EQ(ui.Focused(), buttons[0]);
  buttons[0]->SetPressable(false);
  Frame();
  EXPECT_EQ(ui.Focused(), nullptr);
  Key(Key::kReturn);
  EXPECT_EQ(clicks[0], 0);
}

TEST_F(ButtonTest, APressFocusesWithoutShowingItAndDoesNotArmEnter) {
  Click(CentreOf(0));
  EXPECT_EQ(clicks[0], 1);
  EXPECT_EQ(ui.Focused(), buttons[0]);
  EXPECT_FALSE(buttons[0]->ShowsFocus());
  EXPECT_EQ(buttons[0]->State(), SelectableState::kHovered) << "the mouse is still over it";
  Key(Key::kReturn);
  EXPECT_EQ(clicks[0], 1);
}

// The ring's bright band in the last frame's geometry: the bounding box of its vertices, or an
// empty box when there are none.
Vec4 RingBox(const engine::CanvasSystem& ui, const engine::FocusRing& ring) {
  const uint32_t color = engine::UiDrawList::PackColor(ring.color);
  Vec4 box(1e9f, 1e9f, -1e9f, -1e9f);
  for (const engine::UiVertex& v : ui.Geometry().Vertices()) {
    if (v.color != color) continue;
    box = Vec4(std::min(box.x, v.position.x), std::min(box.y, v.position.y), std::max(box.z, v.position.x),
               std::max(box.w, v.position.y));
  }
  return box;
}

TEST_F(ButtonTest, TheKeyboardsFocusDrawsARingAroundTheFocusedButtonOnly) {
  Frame();
  EXPECT_GT(RingBox(ui, buttons[0]->Ring()).x, RingBox(ui, buttons[0]->Ring()).z) << "no focus, no ring";
  for (int step = 0; step < 2; ++step) {
    Key(Key::kTab);
    SCOPED_TRACE(names[step]);
    ASSERT_EQ(ui.Focused(), buttons[step]);
    const Vec4 ring = RingBox(ui, buttons[step]->Ring());
    const Vec4 face = test::ScreenBox(buttons[step]->Object());
    const float out = buttons[step]->Ring().gapPx + buttons[step]->Ring().widthPx;
    // Just outside the button on all four sides, and around nothing else.
    EXPECT_NEAR(ring.x, face.x - out, 0.5f);
    EXPECT_NEAR(ring.y, face.y - out, 0.5f);
    EXPECT_NEAR(ring.z, face.z + out, 0.5f);
    EXPECT_NEAR(ring.w, face.w + out, 0.5f);
  }
  // A press moves the focus without showing it: no ring.
  Click(CentreOf(2));
  EXPECT_EQ(ui.Focused(), buttons[2]);
  EXPECT_GT(RingBox(ui, buttons[2]->Ring()).x, RingBox(ui, buttons[2]->Ring()).z);
}

TEST_F(ButtonTest, TheMouseOverAButtonTintsItUntilItLeavesTheButtonOrTheWindow) {
  UiImage* face = static_cast<UiImage*>(buttons[1]->TargetGraphic());
  input.InjectPointerMove(InputSystem::kMouseTouchId, CentreOf(1));
  Frame();
  EXPECT_EQ(ui.Hovered(), buttons[1]);
  EXPECT_EQ(buttons[1]->State(), SelectableState::kHovered);
  EXPECT_EQ(face->Tint(), buttons[1]->Tints().hovered);
  EXPECT_EQ(buttons[0]->TargetGraphic()->Tint(), buttons[0]->Tints().normal);

  input.InjectPointerMove(InputSystem::kMouseTouchId, CentreOf(0));
  Frame();
  EXPECT_EQ(face->Tint(), buttons[1]->Tints().normal) << "left for the next button";
  EXPECT_EQ(buttons[0]->TargetGraphic()->Tint(), buttons[0]->Tints().hovered);

  SDL_Event leave{};
  leave.type = SDL_WINDOWEVENT;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  input.InjectEvent(leave);
  Frame();
  EXPECT_EQ(ui.Hovered(), nullptr);
  EXPECT_EQ(buttons[0]->TargetGraphic()->Tint(), buttons[0]->Tints().normal) << "left the window";

  // A button that takes no presses shows that, not the hover; a finger never hovers.
  buttons[2]->SetPressable(false);
  input.InjectPointerMove(InputSystem::kMouseTouchId, CentreOf(2));
  Frame();
  EXPECT_EQ(buttons[2]->TargetGraphic()->Tint(), buttons[2]->Tints().disabled);
  input.InjectEvent(leave);
  input.InjectPointerDown(4, CentreOf(1));
  Frame();
  input.InjectPointerUp(4, CentreOf(1));
  Frame();
  EXPECT_EQ(face->Tint(), buttons[1]->Tints().normal);
}

TEST_F(ButtonTest, BoundOperationsDieWithTheirController) {
  GameObject& controller = world.CreateObject("controller");
  Counter& counter = controller.AddComponent<Counter>();
  buttons[0]->Bind(counter, &Counter::Pressed);
  counter.RegisterOperation("Pressed", [&counter] { counter.Pressed(); });
  buttons[1]->BindOperation(counter, "Pressed");
  Click(CentreOf(0));
  Click(CentreOf(1));
  EXPECT_EQ(counter.count, 2);
  world.Remove(controller);
  Frame();
  Click(CentreOf(0));  // must not touch the removed controller
  Click(CentreOf(1));
  EXPECT_EQ(clicks[0], 0);
}

TEST_F(ButtonTest, BindingWithAnArgumentPassesItsOwnNumberAndDiesWithItsController) {
  GameObject& controller = world.CreateObject("controller");
  Counter& counter = controller.AddComponent<Counter>();
  for (int i = 0; i < 3; ++i) buttons[i]->Bind(counter, &Counter::TalentPicked, i);
  Click(CentreOf(2));
  Click(CentreOf(0));
  Click(CentreOf(1));
  Click(CentreOf(1));
  EXPECT_EQ(counter.picked, (std::vector<int>{2, 0, 1, 1}));

  // Rebinding replaces the earlier binding rather than adding to it.
  buttons[1]->Bind(counter, &Counter::Pressed);
  Click(CentreOf(1));
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(counter.picked.size(), 4u);

  world.Remove(controller);
  Frame();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(buttons[i]->Click()) << "still interactable, with nothing to call";
  EXPECT_EQ(clicks[0] + clicks[1] + clicks[2], 0);  // the handlers set up by the fixture were replaced
}
