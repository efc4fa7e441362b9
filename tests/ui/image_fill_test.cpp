// The geometry images produce: horizontal, vertical and radial fills, nine-slices, and the
// "fillAmount" and "colorA" hooks.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/ui/image_mesh.h"
#include "engine/ui/sprite_library.h"
#include "tests/ui/png_writer.h"
#include "tests/ui/ui_fixture.h"

using engine::FillMethod;
using engine::FillOrigin;
using engine::ImageMesh;
using engine::UiImage;
using test::UiFixture;
using test::Vec2;
using test::Vec4;

namespace {

// The image is 200 x 100 with its pivot in the middle; points are given in the rect's own square
// space, (-1, -1) the bottom-left corner and (1, 1) the top-right one.
constexpr Vec2 kHalf{100, 50};

// Takes a point in square space, scales it to mesh units and looks for a triangle that holds it.
// The mesh is centred on the pivot, so (-0.9, 0) becomes (-90, 0). Triangles of either winding
// work, and a point exactly on an edge counts as covered. An empty mesh covers nothing.
bool Covers(const ImageMesh& mesh, Vec2 squarePoint) {
  const Vec2 p = squarePoint * kHalf;
  for (int i = 0; i + 2 < mesh.indexCount; i += 3) {
    const Vec2 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
               c = mesh.vertices[mesh.indices[i + 2]].position;
    // Twice the signed area of u, v, w: positive when w lies to the left of the line from u to v,
    // zero when it is on that line.
    const auto side = [](Vec2 u, Vec2 v, Vec2 w) {
      return (v.x - u.x) * (w.y - u.y) - (w.x - u.x) * (v.y - u.y);
    };
    const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    // Signs that disagree put p outside. A zero sets neither flag, which is what lets edge points
    // through.
    const bool hasNeg = d1 < 0 || d2 < 0 || d3<0, hasPos = d1> 0 || d2 > 0 || d3 > 0;
    if (!(hasNeg && hasPos)) return true;
  }
  return false;
}

// The expected area is kept apart from the amount because a radial fill sweeps an angle: the two
// agree at multiples of an eighth but not between them, as 0.01 giving 0.0078643 shows.
struct FillCase {
  const char* name;
  FillMethod method;
  FillOrigin origin;
  bool clockwise;
  float amount;
  float areaFraction;
  Vec2 inside;
  Vec2 outside;
};

// The probe points sit on either side of the cut. A quarter bar from the left ends at x = -0.5,
// between -0.9 and -0.4; the top tenth ends at y = 0.8, between 0.9 and 0.7. Radial fills start at
// the middle of the top edge, and an eighth ends exactly in a corner although the rect is twice as
// wide as it is high.
const FillCase kFills[] = {
    {"bar_from_left_quarter",
     FillMethod::kHorizontal,
     FillOrigin::kStart,
     true,
     0.25f,
     0.25f,
     {-0.9f, 0},
     {-0.4f, 0}},
    {"bar_from_right_quarter",
     FillMethod::kHorizontal,
     FillOrigin::kEnd,
     true,
     0.25f,
     0.25f,
     {0.9f, 0},
     {0.4f, 0}},
    {"bar_from_bottom_half",
     FillMethod::kVertical,
     FillOrigin::kStart,
     true,
     0.5f,
     0.5f,
     {0, -0.5f},
     {0, 0.5f}},
    {"bar_from_top_tenth", FillMethod::kVertical, FillOrigin::kEnd, true, 0.1f, 0.1f, {0, 0.9f}, {0, 0.7f}},
    {"radial_eighth_is_the_first_triangle",
     FillMethod::kRadial360,
     FillOrigin::kStart,
     true,
     0.125f,
     0.125f,
     {0.2f, 0.9f},
     {0.9f, 0.2f}},
    {"radial_quarter_is_the_top_right",
     FillMethod::kRadial360,
     FillOrigin::kStart,
     true,
     0.25f,
     0.25f,
     {0.5f, 0.5f},
     {-0.5f, 0.5f}},
    {"radial_half_is_the_right_side",
     FillMethod::kRadial360,
     FillOrigin::kStart,
     true,
     0.5f,
     0.5f,
     {0.5f, -0.5f},
     {-0.5f, -0.5f}},
    {"radial_three_quarters",
     FillMethod::kRadial360,
     FillOrigin::kStart,
     true,
     0.75f,
     0.75f,
     {-0.5f, -0.5f},
     {-0.5f, 0.5f}},
    {"radial_counter_clockwise_quarter",
     FillMethod::kRadial360,
     FillOrigin::kStart,
     false,
     0.25f,
     0.25f,
     {-0.5f, 0.5f},
     {0.5f, 0.5f}},
    // 3.6 degrees in: a thin triangle, tan(3.6°) / 8 of the square.
    {"radial_just_started",
     FillMethod::kRadial360,
     FillOrigin::kStart,
     true,
     0.01f,
     0.0078643f,
     {0.01f, 0.99f},
     {-0.01f, 0.99f}},
};

class Fill : public UiFixture, public ::testing::WithParamInterface<FillCase> {
 protected:
  Fill() {
    // The size has to stay twice kHalf and the pivot central, or the scaling in Covers and in the
    // texture check no longer matches the mesh.
    image = &engine::ui::CreateImage(world, Root(), "fill", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    image->SetSprite(ui.Sprites().Circle(64));
  }
  UiImage* image = nullptr;
};

}  // namespace

// Builds the mesh directly, without running a frame. The area tolerance of 1e-4 is far below the
// 0.0021 between amount and area in the thinnest radial case, so a fill that took the amount for
// the area would fail.
TEST_P(Fill, CoversItsShareOfTheRect) {
  const FillCase& c = GetParam();
  image->SetFill(c.method, c.origin, c.clockwise);
  image->SetFillAmount(c.amount);
  ImageMesh mesh;
  image->BuildMesh(mesh);
  EXPECT_NEAR(mesh.Area() / (200.0f * 100.0f), c.areaFraction, 1e-4f);
  EXPECT_TRUE(Covers(mesh, c.inside));
  EXPECT_FALSE(Covers(mesh, c.outside));
  // Texture coordinates follow the positions: the fill shows the matching part of the sprite.
  const Vec4 uv = image->GetSprite().region.uv;
  for (int i = 0; i < mesh.vertexCount; ++i) {
    const Vec2 p = mesh.vertices[i].position / kHalf;  // -1..1
    EXPECT_NEAR(mesh.vertices[i].uv.x, uv.x + (uv.z - uv.x) * (p.x + 1) * 0.5f, 1e-5f);
    // The vertical coordinate runs the other way: the bottom edge (p.y = -1) maps to uv.w and the
    // top edge to uv.y.
    EXPECT_NEAR(mesh.vertices[i].uv.y, uv.w + (uv.y - uv.w) * (p.y + 1) * 0.5f, 1e-5f);
  }
}

// The case name becomes part of the test's name, so names in the table must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Fill, ::testing::ValuesIn(kFills),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, FillAmountHookIsClampedAndEndsAtNothingOrEverything) {
  UiImage& cooldown =
      engine::ui::CreateImage(world, Root(), "cooldown", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
  cooldown.SetFill(FillMethod::kRadial360);
  // Writing through this pointer goes around SetFillAmount, so out-of-range values and NaN have to
  // be dealt with when the mesh is built.
  float* amount = cooldown.AnimatedFloat("fillAmount");
  ASSERT_NE(amount, nullptr);
  ImageMesh mesh;
  for (const auto& [written, area] :
       {std::pair{1.0f, 10000.0f}, std::pair{1.7f, 10000.0f}, std::pair{0.0f, 0.0f}, std::pair{-3.0f, 0.0f},
        std::pair{std::nanf(""), 0.0f}}) {
    *amount = written;
    // The same mesh is reused, so a build has to replace the earlier contents: appending would
    // give 20000 on the second pass.
    cooldown.BuildMesh(mesh);
    EXPECT_NEAR(mesh.Area(), area, 0.01f) << "fill amount " << written;
  }
  // Drawn: a full radial fill is five triangles around the centre; an empty one draws nothing.
  *amount = 1.0f;
  Frame();
  // Five triangles, not four, because the sweep starts halfway along the top edge and so splits
  // that edge in two; 5 * 3 = 15 indices. The count covers the whole UI, so nothing else may be
  // drawn in this test.
  EXPECT_EQ(ui.Geometry().Indices().size(), 15u);
  *amount = 0.0f;
  Frame();
  EXPECT_TRUE(ui.Geometry().Indices().empty());
}

TEST_F(UiFixture, NineSliceKeepsItsCornersAtAnySize) {
  UiImage& panel =
      engine::ui::CreateImage(world, Root(), "panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100}});
  panel.SetSprite(ui.Sprites().RoundedRect(18));
  panel.SetType(engine::ImageType::kSliced);
  ImageMesh mesh;
  panel.BuildMesh(mesh);
  // Four columns by four rows, stored row by row from the bottom left, which is why index 1 is the
  // next column and index 4 the next row.
  EXPECT_EQ(mesh.vertexCount, 16);
  EXPECT_NEAR(mesh.Area(), 300.0f * 100.0f, 0.01f);
  // The second column of vertices lies one corner radius in.
  EXPECT_FLOAT_EQ(mesh.vertices[1].position.x, -150.0f + 18.0f);
  EXPECT_FLOAT_EQ(mesh.vertices[4].position.y, -50.0f + 18.0f);
  // Smaller than its corners: they shrink to meet and nothing folds over.
  engine::UiRect::Of(panel.Object()).SetSizeDelta(Vec2(20, 20));
  // Two corners of 18 would need 36 units where only 20 exist.
  panel.BuildMesh(mesh);
  EXPECT_NEAR(mesh.Area(), 400.0f, 0.01f);
}

TEST_F(UiFixture, BarsOfRoundedSpritesAreCutFromTheNineSlice) {
  UiImage& bar =
      engine::ui::CreateImage(world, Root(), "xp", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40}});
  bar.SetSprite(ui.Sprites().RoundedRect(12));
  bar.SetFill(FillMethod::kHorizontal);
  const Vec4 uv = bar.GetSprite().region.uv;
  // The 12-pixel corner as a share of the sprite's texture width, in atlas coordinates.
  const float uBorder = (uv.z - uv.x) * 12.0f / bar.GetSprite().PixelSize().x;
  ImageMesh mesh;
  // The bar is 400 wide with 12-unit caps. At 0.5 the cut is at 200, the middle of the stretch
  // from 12 to 388; at 0.015 it is at 6, half of the left cap, hence half of uBorder.
  struct Cut {
    float amount;
    float maxU;  // texture coordinate at the cut
  };
  // Half way: the cut lies in the stretched middle, whose texture is one column wide. Near the
  // start: inside the left cap, part of the cap's texture. Full: the whole right cap shows.
  for (const Cut& c : {Cut{0.5f, uv.x + uBorder + (uv.z - uv.x - 2 * uBorder) * 0.5f},
                       Cut{0.015f, uv.x + uBorder * 0.5f}, Cut{1.0f, uv.z}}) {
    bar.SetFillAmount(c.amount);
    bar.BuildMesh(mesh);
    EXPECT_NEAR(mesh.Area(), 400.0f * 40.0f * c.amount, 0.01f) << c.amount;
    float maxX = -1e9f, maxU = -1e9f;
    for (int i = 0; i < mesh.vertexCount; ++i) {
      maxX = std::max(maxX, mesh.vertices[i].position.x);
      // The texture coordinate grows from left to right, so its maximum is the one at the cut.
      maxU = std::max(maxU, mesh.vertices[i].uv.x);
    }
    EXPECT_NEAR(maxX, -200.0f + 400.0f * c.amount, 1e-3f) << c.amount;
    EXPECT_NEAR(maxU, c.maxU, 1e-5f) << c.amount;
  }
}

TEST_F(UiFixture, ColorAlphaHookFadesImagesAndLabels) {
  UiImage& image = engine::ui::CreateImage(world, Root(), "image",
                                           {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}}, Vec4(1, 0, 0, 1));
  engine::Label& label = engine::ui::CreateLabel(world, Root(), "label",
                                                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {200, 50}}, "Hi");
  *image.AnimatedFloat("colorA") = 0.25f;
  *label.AnimatedFloat("colorA") = 0.0f;
  Frame();
  // Four vertices are the image's single quad; any glyph of the label would add more. The
  // assertion also guards the index on the next line.
  ASSERT_EQ(ui.Geometry().Vertices().size(), 4u);  // the label at alpha 0 draws nothing
  EXPECT_EQ(ui.Geometry().Vertices()[0].color, engine::UiDrawList::PackColor(Vec4(1, 0, 0, 0.25f)));
}

TEST_F(UiFixture, SpritesLoadFromPngFilesAndBadFilesAreRefused) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("emberwake_ui_sprites_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // A 3 x 2 image: red, green, blue over three greys.
  const uint8_t pixels[] = {255, 0,  0,  255, 0,   255, 0,   255, 0,   0,   255, 255,
                            50,  50, 50, 255, 100, 100, 100, 255, 150, 150, 150, 128};
  const std::string good = (dir / "icon.png").string();
  ASSERT_NE(stbi_write_png(good.c_str(), 3, 2, 4, pixels, 3 * 4), 0);
  const std::optional<engine::UiSprite> sprite = ui.Sprites().Load(good);
  ASSERT_TRUE(sprite.has_value());
  EXPECT_EQ(sprite->PixelSize(), Vec2(3, 2));
  const auto texel = [&](int x, int y) {
    const uint8_t* p =
        ui.Atlas().StagedPixel(sprite->region.page, sprite->region.x + x, sprite->region.y + y);
    static const uint8_t kMissing[4] = {};
    return p ? p : kMissing;
  };
  EXPECT_EQ(texel(2, 0)[2], 255);                                  // blue, top row
  EXPECT_EQ(texel(2, 1)[3], 128);                                  // the last pixel's alpha
  EXPECT_EQ(ui.Sprites().Load(good)->region.x, sprite->region.x);  // loaded once

  const std::string broken = (dir / "broken.png").string();
  std::ofstream(broken) << "not a picture at all";
  const int warnings = engine::log::WarningCount();
  EXPECT_FALSE(ui.Sprites().Load(broken).has_value());
  EXPECT_FALSE(ui.Sprites().Load((dir / "missing.png").string()).has_value());
  EXPECT_EQ(engine::log::WarningCount(), warnings + 2);
  std::filesystem::remove_all(dir);
}
