#pragma once
// Label: text drawn in its element's rectangle — size, colour, alignment, wrapping, bold, an
// outline (HUD text over the 3D scene reads better with one), and the rich-text colour tags of
// rich_text.h (on by default). Chinese and Korean characters come from the fallback face; see
// FontLibrary.
//
// Sizes are in the canvas's reference pixels (a 32 label is 32 reference pixels per em, about 21
// screen pixels in a 1280 x 720 window); outline widths are screen pixels.
// Glyphs are drawn at the label's size on screen and kept in the atlas, so a label whose text
// changes every frame costs a re-layout of its characters, not a re-render of the string.
// Labels do not block input unless told to.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

class Label : public UiGraphic {
 public:
  Label() : UiGraphic(false) {}

  const std::string& Text() const { return text_; }
  void SetText(std::string_view text);
  // The text as shown: without the colour tags (when rich text is on).
  const std::string& VisibleText();

  float FontSize() const { return style_.fontSize; }
  void SetFontSize(float size);  // > 0
  bool Bold() const { return style_.bold; }
  void SetBold(bool bold);
  TextAlign Alignment() const { return style_.align; }
  void SetAlignment(TextAlign align);
  TextVerticalAlign VerticalAlignment() const { return style_.verticalAlign; }
  void SetVerticalAlignment(TextVerticalAlign align);
  bool Wraps() const { return style_.wrap; }
  void SetWraps(bool wrap);
  float LineSpacing() const { return style_.lineSpacing; }
  bool RichText() const { return richText_; }
  void SetRichText(bool on);
  // Outline `widthPx` screen pixels wide (0 for none, up to 16) in `color`.
  void SetOutline(int widthPx, const Vec4& color);
  int OutlineWidth() const { return style_.outlinePx; }

  // The layout at the label's current size on screen (laid out now if anything changed).
  const TextLayout& Layout();
  // Size the text takes when laid out in a box `maxWidth` wide (no wrapping when infinite).
  Vec2 PreferredSize(float maxWidth = 1e9f);

  void AddGeometry(const UiDrawContext& context) override;

 private:
  const TextLayout& LayoutFor(const UiRectBox& box, float pixelsPerUnit);
  void Dirty() { dirty_ = true; }

  std::string text_;
  std::string visible_;
  std::vector<ColorRun> runs_;
  TextStyle style_;
  bool richText_ = true;
  bool parsed_ = false;
  Vec4 outlineColor_{0.0f, 0.0f, 0.0f, 1.0f};

  TextLayout layout_;
  bool dirty_ = true;
  UiRectBox laidBox_;
  int laidRaster_ = 0;
};

}  // namespace engine
