// Text: the colour tag parser, fonts for the seven languages, wrapping and alignment, and the
// glyph atlas that keeps changing text cheap.

#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/font_library.h"
#include "engine/ui/glyph_cache.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/utf8.h"
#include "tests/ui/ui_fixture.h"

using engine::ColorRun;
using engine::Label;
using engine::ParseRichText;
using engine::TextAlign;
using test::UiFixture;
using test::Vec2;
using test::Vec4;

namespace {

const Vec4 kRed(1, 0, 0, 1);
const Vec4 kBlue(0, 0, 1, 1);

struct TagCase {
  const char* source;
  const char* visible;
  // Expected runs as (text covered, colour).
  std::vector<std::pair<std::string, Vec4>> runs;
};

}  // namespace

TEST(RichText, ColourTagsAreStrippedAndColourTheirText) {
  const Vec4 green(0, 128 / 255.0f, 0, 1);
  const TagCase cases[] = {
      {"plain text", "plain text", {}},
      {"Character 1/3 <color=\"red\">(Locked)</color>", "Character 1/3 (Locked)", {{"(Locked)", kRed}}},
      {"<color=red>bare</color> and <color='blue'>single</color>",
       "bare and single",
       {{"bare", kRed}, {"single", kBlue}}},
      {"<color=#00ff00>hex</color><color=#0000ff80>alpha</color>",
       "hexalpha",
       {{"hex", Vec4(0, 1, 0, 1)}, {"alpha", Vec4(0, 0, 1, 128 / 255.0f)}}},
      // Nested: the inner colour wins inside, the outer resumes after it.
      {"<color=red>a<color=green>b</color>c</color>", "abc", {{"a", kRed}, {"b", green}, {"c", kRed}}},
      {"<COLOR=Red>loud</color>", "loud", {{"loud", kRed}}},
      {"Kılıç <color=red>kilitli</color> 火球", "Kılıç kilitli 火球", {{"kilitli", kRed}}},
      // Malformed or unpaired: shown as typed.
      {"<color=red>never closed", "<color=red>never closed", {}},
      {"stray</color> close", "stray</color> close", {}},
      {"<color=\"reddish\">unknown</color>", "<color=\"reddish\">unknown</color>", {}},
      {"<color=\"red>unterminated quote</color>", "<color=\"red>unterminated quote</color>", {}},
      {"<color=#12345>short hex</color>", "<color=#12345>short hex</color>", {}},
      {"<color=>empty</color>", "<color=>empty</color>", {}},
      {"<b>other tags</b> <size=3>", "<b>other tags</b> <size=3>", {}},
      {"a < b > c <color=red", "a < b > c <color=red", {}},
      // One pair good, one open tag left over: the good pair colours, the rest stays text.
      {"<color=blue>x<color=red>y</color>", "<color=blue>xy", {{"y", kRed}}},
      {"", "", {}},
  };
  std::string visible;
  std::vector<ColorRun> runs;
  for (const TagCase& c : cases) {
    ParseRichText(c.source, visible, runs);
    EXPECT_EQ(visible, c.visible) << c.source;
    ASSERT_EQ(runs.size(), c.runs.size()) << c.source;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(visible.substr(runs[i].begin, runs[i].end - runs[i].begin), c.runs[i].first) << c.source;
      EXPECT_EQ(runs[i].color, c.runs[i].second) << c.source;
    }
  }
}

TEST(RichText, SurvivesArbitraryBytes) {
  // Tag fragments in every order, cut anywhere: the parser must neither crash nor lose text
  // outside matched tags.
  const std::string pieces[] = {"<color=red>", "</color>", "<color=\"", "\"", ">",
                                "<",           "x",        "\xE7\x81",  "#ff"};
  std::string visible;
  std::vector<ColorRun> runs;
  uint32_t state = 12345;
  for (int n = 0; n < 2000; ++n) {
    std::string s;
    for (int k = 0; k < 8; ++k) {
      state = state * 1664525u + 1013904223u;
      s += pieces[(state >> 16) % std::size(pieces)];
    }
    ParseRichText(s, visible, runs);
    EXPECT_LE(visible.size(), s.size());
    for (const ColorRun& r : runs) {
      EXPECT_LE(r.begin, r.end);
      EXPECT_LE(r.end, visible.size());
    }
  }
}

TEST_F(UiFixture, EveryLanguageFindsAFaceForEachCharacter) {
  const char* samples[] = {
      "Fire caster",                         // English
      "Ateş büyücüsü Iğdır ŞĞÜÖÇİ ışık",     // Turkish
      "Lanceur de feu : à bientôt, garçon",  // French
      "Feuerwerfer Größe Übermäßig",         // German
      "Lanzador de fuego ¡Añádelo! ¿Sí?",    // Spanish
      "火球 解锁 角色",                      // Chinese
      "화염구 잠금 해제 캐릭터",             // Korean
  };
  engine::FontLibrary& fonts = ui.Fonts();
  ASSERT_TRUE(fonts.Ready());
  ASSERT_GE(fonts.FaceCount(), 2);
  for (const char* sample : samples) {
    const std::string_view text(sample);
    for (size_t i = 0; i < text.size();) {
      const char32_t cp = engine::utf8::Next(text, i);
      if (cp == ' ') continue;
      const int face = fonts.FaceFor(cp);
      TTF_Font* font = fonts.Font(face, 24, false, 0);
      ASSERT_NE(font, nullptr);
      EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)))
          << sample << " U+" << std::hex << static_cast<uint32_t>(cp);
      const engine::GlyphInfo& glyph = ui.Glyphs().Glyph(cp, 24, false);
      EXPECT_TRUE(glyph.hasImage) << sample;
      EXPECT_GT(glyph.advance, 0.0f) << sample;
    }
  }
  // Latin text comes from the first face, Chinese and Korean from another.
  EXPECT_EQ(fonts.FaceFor(U'ş'), 0);
  EXPECT_NE(fonts.FaceFor(U'火'), 0);
  EXPECT_NE(fonts.FaceFor(U'화'), 0);
}

TEST_F(UiFixture, LabelsWrapAndAlignInTheirBox) {
  Label& label =
      engine::ui::CreateLabel(world, Root(), "label", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 400}},
                              "The quick brown fox jumps over the lazy dog", 32);
  Frame();
  const engine::TextLayout& wrapped = label.Layout();
  EXPECT_GE(wrapped.lineCount, 3);
  EXPECT_LE(wrapped.extentMax.x - wrapped.extentMin.x, 300.0f);
  // Every glyph lies inside the box horizontally; the first line hangs from the top.
  for (const engine::PlacedGlyph& g : wrapped.glyphs) {
    EXPECT_GE(g.min.x, -150.0f - 2.0f);
    EXPECT_LE(g.max.x, 150.0f + 2.0f);
  }
  EXPECT_NEAR(wrapped.extentMax.y, 200.0f, 0.01f);

  // Without wrapping: one line, wider than the box.
  label.SetWraps(false);
  EXPECT_EQ(label.Layout().lineCount, 1);
  EXPECT_GT(label.Layout().extentMax.x - label.Layout().extentMin.x, 300.0f);

  // Chinese and Korean break between characters: no blanks needed.
  label.SetWraps(true);
  label.SetText("화염구화염구화염구화염구화염구火球火球火球火球火球");
  EXPECT_GE(label.Layout().lineCount, 2);
  EXPECT_LE(label.Layout().extentMax.x - label.Layout().extentMin.x, 300.0f);

  // A forced break, then alignment of the shorter line.
  label.SetText("wide line here\nend");
  for (TextAlign align : {TextAlign::kLeft, TextAlign::kCenter, TextAlign::kRight}) {
    label.SetAlignment(align);
    const engine::TextLayout& layout = label.Layout();
    ASSERT_EQ(layout.lineCount, 2);
    const engine::CaretStop& endStart = *std::find_if(layout.carets.begin(), layout.carets.end(),
                                                      [](const engine::CaretStop& c) { return c.line == 1; });
    const float lineWidth = layout.carets.back().position.x - endStart.position.x;
    const float expectedLeft = align == TextAlign::kLeft     ? -150.0f
                               : align == TextAlign::kCenter ? -lineWidth / 2
                                                             : 150.0f - lineWidth;
    EXPECT_NEAR(endStart.position.x, expectedLeft, 1.5f);
  }
}

TEST_F(UiFixture, TextIsLaidOutAtItsSizeOnScreen) {
  Label& label = engine::ui::CreateLabel(world, Root(), "label",
                                         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100}}, "Level 12", 48);
  Frame();
  EXPECT_EQ(label.Layout().rasterSize, 48);
  const float width1080 = label.PreferredSize().x;
  SetScreen(Vec2(1280, 720));
  EXPECT_EQ(label.Layout().rasterSize, 32);  // 48 reference pixels at 2/3
  // In reference pixels the text is about as wide as before.
  EXPECT_NEAR(label.PreferredSize().x, width1080, width1080 * 0.06f);
  // Drawn glyphs land on whole pixels.
  const auto& vertices = ui.Geometry().Vertices();
  ASSERT_FALSE(vertices.empty());
  EXPECT_FLOAT_EQ(vertices[0].position.x, std::round(vertices[0].position.x));
  EXPECT_FLOAT_EQ(vertices[0].position.y, std::round(vertices[0].position.y));
}

TEST_F(UiFixture, ChangingNumbersReuseTheGlyphAtlas) {
  Label& counter = engine::ui::CreateLabel(world, Root(), "damage",
                                           {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60}}, "0", 40);
  counter.SetOutline(2, Vec4(0, 0, 0, 1));
  for (int i = 0; i < 10; ++i) {
    counter.SetText(std::to_string(i * 1111111));
    Frame();
  }
  const size_t glyphs = ui.Glyphs().GlyphCount();
  const uint32_t revision = ui.Atlas().Revision();
  for (int i = 0; i < 300; ++i) {
    counter.SetText(std::to_string(i * 7919 % 100000));
    Frame();
  }
  EXPECT_EQ(ui.Glyphs().GlyphCount(), glyphs);
  EXPECT_EQ(ui.Atlas().Revision(), revision);
  // An outlined label draws every outline before every fill.
  counter.SetText("88");
  Frame();
  const engine::TextLayout& layout = counter.Layout();
  ASSERT_EQ(layout.glyphs.size(), 4u);
  EXPECT_TRUE(layout.glyphs[0].outline && layout.glyphs[1].outline);
  EXPECT_FALSE(layout.glyphs[2].outline || layout.glyphs[3].outline);
  // The outline frames its glyph: bigger on every side by about its width (in local units).
  const float px = 1.0f;  // one reference pixel is one screen pixel at 1920 x 1080
  EXPECT_NEAR(layout.glyphs[2].min.x - layout.glyphs[0].min.x, 2 * px, 1.01f);
  EXPECT_NEAR(layout.glyphs[0].max.y - layout.glyphs[2].max.y, 2 * px, 1.01f);
}

TEST_F(UiFixture, TaggedTextIsDrawnInItsColourAndFollowsTheLabelsAlpha) {
  Label& title =
      engine::ui::CreateLabel(world, Root(), "title", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 80}},
                              "Weapon <color=\"red\">(Locked)</color>", 40);
  title.SetColor(Vec4(1, 1, 1, 0.5f));
  Frame();
  EXPECT_EQ(title.VisibleText(), "Weapon (Locked)");
  int red = 0, white = 0;
  for (const engine::UiVertex& v : ui.Geometry().Vertices()) {
    if (v.color == engine::UiDrawList::PackColor(Vec4(1, 0, 0, 0.5f))) ++red;
    if (v.color == engine::UiDrawList::PackColor(Vec4(1, 1, 1, 0.5f))) ++white;
  }
  EXPECT_EQ(red, 8 * 4);    // "(Locked)": eight glyphs of four vertices
  EXPECT_EQ(white, 6 * 4);  // "Weapon"
  // Rich text off: the tags are shown as written.
  title.SetRichText(false);
  EXPECT_EQ(title.VisibleText(), "Weapon <color=\"red\">(Locked)</color>");
}

// The faces come from the sources given: one found nowhere is left out without a word and named
// by MissingFontFaces; one that fontconfig does not know is still found at its known path.
TEST(FontSources, AFaceFoundNowhereIsLeftOutAndNamed) {
  const engine::FontFaceSource& dejaVu = engine::FontSources::Standard().faces[0];
  const engine::FontFaceSource nowhere{"No Such Sans", "/nonexistent/NoSuchSans.ttf", "fonts-no-such"};
  const engine::FontFaceSource byPathOnly{"No Such Family", dejaVu.knownPath, "fonts-dejavu-core"};

  const int warningsBefore = engine::log::WarningCount();
  {
    const engine::FontSources sources{{nowhere, dejaVu}};
    engine::FontLibrary fonts(sources);
    EXPECT_TRUE(fonts.Ready());
    ASSERT_EQ(fonts.FaceCount(), 1);
    EXPECT_NE(fonts.FacePath(0).find("DejaVuSans"), std::string::npos) << fonts.FacePath(0);
    const std::vector<engine::FontFaceSource> missing = engine::MissingFontFaces(sources);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].family, "No Such Sans");
    EXPECT_EQ(missing[0].package, "fonts-no-such");
  }
  {
    const engine::FontSources sources{{nowhere}};
    engine::FontLibrary fonts(sources);
    EXPECT_FALSE(fonts.Ready());
    EXPECT_EQ(engine::MissingFontFaces(sources).size(), 1u);
  }
  EXPECT_EQ(engine::log::WarningCount(), warningsBefore) << "the program says it, once";

  const engine::FontSources sources{{byPathOnly}};
  EXPECT_TRUE(engine::MissingFontFaces(sources).empty());
  EXPECT_EQ(engine::FontLibrary(sources).FacePath(0), dejaVu.knownPath);
  EXPECT_TRUE(engine::MissingFontFaces(engine::FontSources::Standard()).empty())
      << "this machine lacks the game's fonts: scripts/install-deps installs them";
}

namespace {

// What a font draws of one glyph: its metrics, the font's line metrics and the pixels.
struct DrawnGlyph {
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  int ascent = 0, lineSkip = 0, kerning = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> alpha;
  bool operator==(const DrawnGlyph&) const = default;
};

DrawnGlyph Drawn(TTF_Font* font, char32_t cp) {
  DrawnGlyph out;
  TTF_GlyphMetrics32(font, cp, &out.minx, &out.maxx, &out.miny, &out.maxy, &out.advance);
  out.ascent = TTF_FontAscent(font);
  out.lineSkip = TTF_FontLineSkip(font);
  out.kerning = TTF_GetFontKerningSizeGlyphs32(font, U'A', U'V');
  if (SDL_Surface* s = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255})) {
    out.width = s->w;
    out.height = s->h;
    for (int y = 0; y < s->h; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) out.alpha.push_back(static_cast<uint8_t>(row[x] >> 24));
    }
    SDL_FreeSurface(s);
  }
  return out;
}

}  // namespace

// A face opened once serves every size, style and outline: each glyph, drawn after others that
// left the font at another size, boldness or outline, comes out as from a font opened for it alone.
TEST(SharedFontFace, EachSizeStyleAndOutlineDrawsAsAFontOfItsOwn) {
  engine::FontLibrary fonts;
  ASSERT_TRUE(fonts.Ready());
  engine::UiAtlas atlas;
  engine::GlyphCache cache(fonts, atlas);
  struct Asked {
    char32_t cp;
    int size;
    bool bold;
    int outline;
  };
  const Asked asked[] = {
      {U'W', 24, false, 0},  {U'W', 48, true, 0}, {U'g', 24, false, 2}, {U'Q', 24, false, 0},
      {U'火', 30, false, 2}, {U'A', 13, true, 3}, {U'화', 30, true, 0}, {U'k', 48, false, 1},
  };
  for (const Asked& g : asked) {
    const int face = fonts.FaceFor(g.cp);
    const DrawnGlyph shared = Drawn(fonts.Font(face, g.size, g.bold, g.outline), g.cp);
    TTF_Font* own = TTF_OpenFontIndex(fonts.FacePath(face).c_str(), g.size, 0);
    ASSERT_NE(own, nullptr);
    TTF_SetFontStyle(own, g.bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    TTF_SetFontOutline(own, g.outline);
    TTF_SetFontHinting(own, TTF_HINTING_LIGHT);
    EXPECT_FALSE(shared.alpha.empty());
    EXPECT_EQ(cache.Kerning(face, g.size, U'A', U'V'), static_cast<float>(shared.kerning)) << g.size;
    EXPECT_TRUE(shared == Drawn(own, g.cp))
        << "U+" << std::hex << static_cast<uint32_t>(g.cp) << std::dec << " at " << g.size
        << (g.bold ? " bold" : "") << " outline " << g.outline;
    TTF_CloseFont(own);
  }
}
