// Anchors, pivot and size placed on screen at several screen sizes; child order as drawing order;
// the vertical list; moves made through the Transform.

#include <gmock/gmock.h>

#include "tests/ui/ui_fixture.h"

using engine::GameObject;
using engine::UiImage;
using engine::UiRect;
using test::ScreenBox;
using test::UiFixture;
using test::Vec2;
using test::Vec3;
using test::Vec4;

namespace {

MATCHER_P(NearBox, expected, "") {
  for (int i = 0; i < 4; ++i) {
    if (std::abs(arg[i] - expected[i]) > 0.05f) return false;
  }
  return true;
}

struct PlacementCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  Vec4 at1920x1080, at1280x720, at2560x1080;  // screen boxes: min x, min y, max x, max y
};

const PlacementCase kCases[] = {
    {"bottom-left corner",
     {0, 0},
     {0, 0},
     {0, 0},
     {10, 20},
     {100, 50},
     {10, 20, 110, 70},
     {10 / 1.5f, 20 / 1.5f, 110 / 1.5f, 70 / 1.5f},
     {10, 20, 110, 70}},
    {"top-right corner",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -20},
     {100, 50},
     {1810, 1010, 1910, 1060},
     {1810 / 1.5f, 1010 / 1.5f, 1910 / 1.5f, 1060 / 1.5f},
     {2450, 1010, 2550, 1060}},
    {"centre, pivot in the middle",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {200, 100},
     {860, 490, 1060, 590},
     {640 - 200 / 3.0f, 360 - 100 / 3.0f, 640 + 200 / 3.0f, 360 + 100 / 3.0f},
     {1180, 490, 1380, 590}},
    {"bottom bar stretched across, inset 20",
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 10},
     {-40, 60},
     {20, 10, 1900, 70},
     {20 / 1.5f, 10 / 1.5f, 1900 / 1.5f, 70 / 1.5f},
     {20, 10, 2540, 70}},
    {"right half, pivot off centre",
     {0.5f, 0},
     {1, 1},
     {0.25f, 0.75f},
     {5, -5},
     {0, 0},
     {965, -5, 1925, 1075},
     {965 / 1.5f, -5 / 1.5f, 1925 / 1.5f, 1075 / 1.5f},
     {1285, -5, 2565, 1075}},
};

class Placement : public UiFixture, public ::testing::WithParamInterface<PlacementCase> {};

}  // namespace

TEST_P(Placement, LandsWhereAnchorsPivotAndSizeSayAtEveryScreenSize) {
  const PlacementCase& c = GetParam();
  GameObject& element = world.CreateObject("element", &Root());
  UiRect& rect = element.AddComponent<UiRect>();
  rect.SetAnchors(c.anchorMin, c.anchorMax);
  rect.SetPivot(c.pivot);
  rect.SetSizeDelta(c.sizeDelta);
  rect.SetAnchoredPosition(c.position);
  // Right away, and again after the canvas laid out.
  EXPECT_THAT(ScreenBox(element), NearBox(c.at1920x1080));
  Frame();
  EXPECT_THAT(ScreenBox(element), NearBox(c.at1920x1080));

  SetScreen(Vec2(1280, 720));  // the same design at 2/3
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f / 3.0f);
  EXPECT_THAT(ScreenBox(element), NearBox(c.at1280x720));

  SetScreen(Vec2(2560, 1080));  // wider: the height decides the scale, the width grows
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
  EXPECT_THAT(ScreenBox(element), NearBox(c.at2560x1080));
  EXPECT_EQ(rect.AnchoredPosition(), c.position);
}

INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n;
});

TEST_F(UiFixture, ScaleBlendsMatchingWidthAndHeight) {
  using engine::Canvas;
  EXPECT_FLOAT_EQ(Canvas::ScaleFor(Vec2(1280, 720), Vec2(1920, 1080), 1.0f), 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(Canvas::ScaleFor(Vec2(960, 1080), Vec2(1920, 1080), 0.0f), 0.5f);
  EXPECT_FLOAT_EQ(Canvas::ScaleFor(Vec2(960, 1080), Vec2(1920, 1080), 1.0f), 1.0f);
  // Half way between the two in log space: sqrt(0.5 * 1).
  EXPECT_NEAR(Canvas::ScaleFor(Vec2(960, 1080), Vec2(1920, 1080), 0.5f), std::sqrt(0.5f), 1e-6f);
  EXPECT_FLOAT_EQ(Canvas::ScaleFor(Vec2(0, 0), Vec2(1920, 1080), 1.0f), 1.0f);  // a minimised window

  canvas->SetMatchWidthOrHeight(0.0f);
  SetScreen(Vec2(960, 1080));
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
  EXPECT_EQ(canvas->Size(), Vec2(1920, 2160));
}

TEST_F(UiFixture, NestedElementsAnchorInTheirParentsRect) {
  GameObject& panel =
      engine::ui::CreateElement(world, Root(), "panel", {{1, 0}, {1, 0}, {-100, 100}, {400, 300}});
  GameObject& badge = engine::ui::CreateElement(world, panel, "badge", {{0, 1}, {0, 1}, {10, -10}, {50, 40}});
  Frame();
  // The panel's pivot (bottom right) sits 100 px in from the right and up from the bottom.
  EXPECT_THAT(ScreenBox(panel), NearBox(Vec4(1420, 100, 1820, 400)));
  EXPECT_THAT(ScreenBox(badge), NearBox(Vec4(1430, 390 - 40, 1480, 390)));
  SetScreen(Vec2(1280, 720));
  EXPECT_THAT(ScreenBox(badge), NearBox(Vec4(1430, 350, 1480, 390) / 1.5f));
}

TEST_F(UiFixture, MovesThroughTheTransformAreKeptAsTheAnchoredPosition) {
  GameObject& bar =
      engine::ui::CreateElement(world, Root(), "bar", {{1, 1}, {0.5f, 0.5f}, {0, 0}, {100, 20}});
  Frame();
  // Game code places the bar at a pixel position (an overhead bar following its character).
  bar.transform.SetPosition(Vec3(300, 200, 7));
  Frame();
  EXPECT_THAT(ScreenBox(bar), NearBox(Vec4(250, 190, 350, 210)));
  EXPECT_EQ(bar.transform.LocalPosition().z, 7.0f);  // the depth is left alone
  EXPECT_EQ(UiRect::Of(bar).AnchoredPosition(), Vec2(300 - 1920, 200 - 1080));

  // An object made at a pixel position under the canvas stays there.
  engine::ObjectTemplate label("label", [](GameObject& root) { UiRect::Of(root).SetSize(Vec2(80, 30)); });
  GameObject& made = world.Instantiate(label, Vec3(640, 360, 0), engine::Quat(1, 0, 0, 0), &Root());
  Frame();
  EXPECT_THAT(ScreenBox(made), NearBox(Vec4(600, 345, 680, 375)));
}

TEST_F(UiFixture, ChildOrderIsDrawingOrderAndTheTopmostTakesThePress) {
  const engine::UiPlacement middle{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}};
  UiImage& red = engine::ui::CreateImage(world, Root(), "red", middle, Vec4(1, 0, 0, 1));
  UiImage& blue = engine::ui::CreateImage(world, Root(), "blue", middle, Vec4(0, 0, 1, 1));
  const auto drawnColors = [&] {
    std::vector<uint32_t> colors;
    for (const engine::UiVertex& v : ui.Geometry().Vertices()) {
      if (colors.empty() || colors.back() != v.color) colors.push_back(v.color);
    }
    return colors;
  };
  const uint32_t redPacked = engine::UiDrawList::PackColor(Vec4(1, 0, 0, 1));
  const uint32_t bluePacked = engine::UiDrawList::PackColor(Vec4(0, 0, 1, 1));
  Frame();
  EXPECT_THAT(drawnColors(), ::testing::ElementsAre(redPacked, bluePacked));
  EXPECT_EQ(ui.ElementAt(Vec2(960, 540)), &blue.Object());

  red.Object().SetAsLastSibling();
  Frame();
  EXPECT_THAT(drawnColors(), ::testing::ElementsAre(bluePacked, redPacked));
  EXPECT_EQ(ui.ElementAt(Vec2(960, 540)), &red.Object());
  EXPECT_EQ(ui.DrawCallCount(), 1);
}

TEST_F(UiFixture, VerticalListPlacesRowsInChildOrder) {
  GameObject& ranking =
      engine::ui::CreateElement(world, Root(), "ranking", {{0, 1}, {0, 1}, {0, 0}, {400, 600}});
  engine::VerticalList& list = ranking.AddComponent<engine::VerticalList>();
  list.SetPadding({5, 5, 5, 0});
  list.SetSpacing(10);
  std::vector<GameObject*> rows;
  for (const char* name : {"first", "second", "third"}) {
    rows.push_back(
        &engine::ui::CreateElement(world, ranking, name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}));
  }
  const auto topOf = [&](GameObject& row) { return ScreenBox(row).w; };
  Frame();
  EXPECT_FLOAT_EQ(topOf(*rows[0]), 1080 - 5);
  EXPECT_FLOAT_EQ(topOf(*rows[1]), 1080 - 5 - 60);
  EXPECT_FLOAT_EQ(topOf(*rows[2]), 1080 - 5 - 120);
  // Rows span the list's width, less the padding.
  EXPECT_THAT(ScreenBox(*rows[1]), NearBox(Vec4(5, 1080 - 115, 395, 1080 - 65)));

  // A row moved to index 0 goes to the top; the others move down a place.
  rows[2]->SetSiblingIndex(0);
  Frame();
  EXPECT_FLOAT_EQ(topOf(*rows[2]), 1080 - 5);
  EXPECT_FLOAT_EQ(topOf(*rows[0]), 1080 - 65);
  EXPECT_FLOAT_EQ(topOf(*rows[1]), 1080 - 125);

  // A row switched off takes no place; rows keep their own height.
  rows[2]->SetActive(false);
  UiRect::Of(*rows[0]).SetSizeDelta(Vec2(100, 80));
  Frame();
  EXPECT_FLOAT_EQ(topOf(*rows[0]), 1080 - 5);
  EXPECT_FLOAT_EQ(topOf(*rows[1]), 1080 - 5 - 90);
  EXPECT_FLOAT_EQ(list.ContentHeight(), 5 + 80 + 10 + 50);
}

TEST_F(UiFixture, ScaleHookScalesAboutThePivot) {
  GameObject& box = engine::ui::CreateElement(world, Root(), "box", {{0, 0}, {0, 0}, {100, 100}, {40, 20}});
  float* scale = UiRect::Of(box).AnimatedFloat("scale");
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(UiRect::Of(box).AnimatedFloat("nonsense"), nullptr);
  *scale = 2.0f;  // what an animation clip does before the late frame
  Frame();
  EXPECT_THAT(ScreenBox(box), NearBox(Vec4(100, 100, 180, 140)));
  // Game code setting the local scale itself (the level-up pulse) is not overridden.
  box.transform.SetLocalScale(Vec3(0.5f, 0.5f, 1));
  Frame();
  EXPECT_THAT(ScreenBox(box), NearBox(Vec4(100, 100, 120, 110)));
}

// Without geometry (headless runs), the canvas still lays out and still takes presses.
TEST_F(UiFixture, WithoutGeometryLayoutAndPressesGoOn) {
  world.System<engine::CanvasSystem>().SetBuildsGeometry(false);
  engine::Button& button = engine::ui::CreateButton(world, Root(), "b", {{0, 0}, {0, 0}, {100, 100}, {200, 80}}, "Go");
  int clicks = 0;
  button.SetOnClick([&clicks] { ++clicks; });
  Frame();
  EXPECT_TRUE(world.System<engine::CanvasSystem>().Geometry().Batches().empty());
  EXPECT_THAT(ScreenBox(button.Object()), NearBox(Vec4(100, 100, 300, 180)));
  Click(Vec2(150, 140));
  EXPECT_EQ(clicks, 1);
  // A parent grown by game code: its child, anchored to its right edge, follows before a press
  // is routed, though nothing lays out in step 7.
  GameObject& panel = engine::ui::CreateElement(world, Root(), "panel", {{0, 0}, {0, 0}, {400, 400}, {200, 100}});
  engine::Button& edge = engine::ui::CreateButton(world, panel, "edge", {{1, 0.5f}, {1, 0.5f}, {0, 0}, {50, 50}}, "E");
  int edgeClicks = 0;
  edge.SetOnClick([&edgeClicks] { ++edgeClicks; });
  Frame();
  UiRect::Of(panel).SetSizeDelta(Vec2(600, 100));
  Frame();
  Click(Vec2(975, 450));  // the edge of the grown panel
  EXPECT_EQ(edgeClicks, 1);
  world.System<engine::CanvasSystem>().SetBuildsGeometry(true);
  Frame();
  EXPECT_FALSE(world.System<engine::CanvasSystem>().Geometry().Batches().empty());
}

// What a frame handler reads of an element's place: laid out at once for a new canvas and after the
// screen changes size, although an idle frame lays out only in step 7.
TEST_F(UiFixture, FrameHandlersSeeTheCurrentLayout) {
  struct Reader : engine::Component {
    engine::GameObject* element = nullptr;
    Vec4 seen{0.0f};
    void OnFrame() override { seen = ScreenBox(*element); }
  };
  engine::Canvas& second = engine::ui::CreateCanvas(world, "second");
  GameObject& box = engine::ui::CreateElement(world, second.Object(), "box", {{1, 1}, {1, 1}, {-100, -100}, {40, 20}});
  Reader& reader = world.CreateObject("reader").AddComponent<Reader>();
  reader.element = &box;
  Frame();
  EXPECT_THAT(reader.seen, NearBox(Vec4(1780, 960, 1820, 980)));
  Frame();  // idle
  EXPECT_THAT(reader.seen, NearBox(Vec4(1780, 960, 1820, 980)));
  screen.SetSize(Vec2(1280.0f, 720.0f));
  Frame();
  EXPECT_THAT(reader.seen, NearBox(Vec4(1186.67f, 640, 1213.33f, 653.33f)));
}
