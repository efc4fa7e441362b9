// Opacity groups: opacity multiplied down the branch, input blocked at 0, the two flags, and the
// "opacity" hook that animation clips drive.

#include <functional>

#include "tests/ui/ui_fixture.h"

using engine::Button;
using engine::GameObject;
using engine::OpacityGroup;
using engine::UiImage;
using test::UiFixture;
using test::Vec2;
using test::Vec4;

namespace {

class OpacityTest : public UiFixture {
 protected:
  OpacityTest() {
    // A button at the back of the screen; over it, a faded panel holding a second button.
    back = &engine::ui::CreateButton(world, Root(), "back", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 120}},
                                     "back");
    back->SetOnClick([this] { ++backClicks; });
    panel =
        &engine::ui::CreateElement(world, Root(), "panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400}});
    outer = &panel->AddComponent<OpacityGroup>();
    GameObject& inner =
        engine::ui::CreateElement(world, *panel, "inner", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400}});
    innerGroup = &inner.AddComponent<OpacityGroup>();
    front = &engine::ui::CreateButton(world, inner, "front", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 120}},
                                      "front");
    front->SetOnClick([this] { ++frontClicks; });
    face = static_cast<UiImage*>(front->TargetGraphic());
    face->SetColor(Vec4(0.2f, 0.4f, 0.6f, 0.8f));
    Frame();
  }

  // Alpha of the front button's face as drawn, from the geometry of the last frame.
  float DrawnFaceAlpha() {
    const uint32_t rgb = engine::UiDrawList::PackColor(Vec4(0.2f, 0.4f, 0.6f, 0)) & 0x00FFFFFF;
    float alpha = -1.0f;
    for (const engine::UiVertex& v : ui.Geometry().Vertices()) {
      if ((v.color & 0x00FFFFFF) == rgb) alpha = static_cast<float>(v.color >> 24) / 255.0f;
    }
    return alpha;
  }

  Button* back = nullptr;
  Button* front = nullptr;
  GameObject* panel = nullptr;
  OpacityGroup* outer = nullptr;
  OpacityGroup* innerGroup = nullptr;
  UiImage* face = nullptr;
  int backClicks = 0, frontClicks = 0;
  const Vec2 centre{960, 540};
};

}  // namespace

TEST_F(OpacityTest, NestedGroupsMultiplyIntoTheColour) {
  EXPECT_NEAR(DrawnFaceAlpha(), 0.8f, 1.0f / 255);
  outer->SetOpacity(0.5f);
  innerGroup->SetOpacity(0.5f);
  Frame();
  EXPECT_NEAR(DrawnFaceAlpha(), 0.8f * 0.25f, 1.0f / 255);
  // The hook writes the same value an animation clip would.
  float* opacity = outer->AnimatedFloat("opacity");
  ASSERT_NE(opacity, nullptr);
  *opacity = 1.0f;
  Frame();
  EXPECT_NEAR(DrawnFaceAlpha(), 0.8f * 0.5f, 1.0f / 255);
  // A disabled group has no effect.
  innerGroup->SetEnabled(false);
  Frame();
  EXPECT_NEAR(DrawnFaceAlpha(), 0.8f, 1.0f / 255);
}

TEST_F(OpacityTest, AFadedOutBranchIsNotDrawnAndLetsPressesThrough) {
  Click(centre);
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 0);

  outer->SetOpacity(0.0f);
  Frame();
  EXPECT_EQ(DrawnFaceAlpha(), -1.0f);  // nothing of the branch drawn
  Click(centre);
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 1);

  // Faded in again, though barely visible, it takes presses again.
  outer->SetOpacity(0.01f);
  Frame();
  Click(centre);
  EXPECT_EQ(frontClicks, 2);
}

TEST_F(OpacityTest, FlagsSwitchInteractionAndBlockingOffSeparately) {
  // Not interactable: the button shows as not pressable and ignores the press, but still covers
  // the one under it.
  innerGroup->SetInteractable(false);
  Frame();
  EXPECT_FALSE(front->IsInteractable());
  EXPECT_EQ(face->Tint(), front->Tints().disabled);
  Click(centre);
  EXPECT_EQ(frontClicks, 0);
  EXPECT_EQ(backClicks, 0);

  // Not blocking: presses go through the branch to what lies under it.
  innerGroup->SetInteractable(true);
  innerGroup->SetBlocksInput(false);
  Frame();
  Click(centre);
  EXPECT_EQ(frontClicks, 0);
  EXPECT_EQ(backClicks, 1);
}

TEST_F(OpacityTest, ASettlingBranchTakesNoPressInItsFirstMoment) {
  // Half a second, from when the branch comes into view either way.
  innerGroup->SetSettleSeconds(0.5f);
  struct Case {
    const char* how;
    std::function<void()> hide, show;
  };
  const Case cases[] = {
      {"faded in", [&] { innerGroup->SetOpacity(0.0f); }, [&] { innerGroup->SetOpacity(0.3f); }},
      {"switched on", [&] { innerGroup->Object().SetActive(false); }, [&] { innerGroup->Object().SetActive(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.hide();
    for (int i = 0; i < 60; ++i) Frame();
    c.show();
    Frame();
    const int before = frontClicks;
    Click(centre);  // two frames: a tap meant for what was there before
    EXPECT_EQ(frontClicks, before);
    EXPECT_EQ(backClicks, 0) << "it still covers what lies under it";
    for (int i = 0; i < 30; ++i) Frame();
    Click(centre);
    EXPECT_EQ(frontClicks, before + 1);
  }
  // Staying in view, it never settles again.
  for (int i = 0; i < 120; ++i) Frame();
  Click(centre);
  EXPECT_EQ(frontClicks, 3);

  // The keyboard's focus reaches a settling button and shows on it as usual; Enter waits too.
  innerGroup->SetOpacity(0.0f);
  Frame();
  innerGroup->SetOpacity(1.0f);
  Frame();
  ui.SetFocus(front, true);
  Frame();
  EXPECT_TRUE(front->HasFocus());
  EXPECT_EQ(face->Tint(), front->Tints().focused);
  Key(engine::Key::kReturn);
  EXPECT_EQ(frontClicks, 3);
  for (int i = 0; i < 30; ++i) Frame();
  Key(engine::Key::kReturn);
  EXPECT_EQ(frontClicks, 4);
}
