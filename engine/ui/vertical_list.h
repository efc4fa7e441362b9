#pragma once
// VerticalList: lays its children out top to bottom in child order, so a child's sibling index is
// its row (the match's ranking moves a row with SetSiblingIndex). Children that are switched off,
// have no UiRect, or ignore layout take no row. Each row keeps its own height; with
// `controlChildWidth` it spans the list's width (minus padding), otherwise it keeps its width and
// is aligned left, centred or right.
//
// Units are the canvas's reference pixels. The canvas arranges the rows when it lays out (steps 1
// and 7 of the frame); Arrange does it at once.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text_layout.h"

namespace engine {

class UiRect;

struct ListPadding {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

class VerticalList : public Component {
 public:
  const ListPadding& Padding() const { return padding_; }
  void SetPadding(const ListPadding& padding) { padding_ = padding; }
  // Gap between rows.
  float Spacing() const { return spacing_; }
  void SetSpacing(float spacing) { spacing_ = spacing; }
  TextAlign ChildAlignment() const { return alignment_; }
  void SetChildAlignment(TextAlign alignment) { alignment_ = alignment; }
  bool ControlsChildWidth() const { return controlChildWidth_; }
  void SetControlsChildWidth(bool control) { controlChildWidth_ = control; }
  // Grow or shrink the list's own height to its rows (its pivot's edge stays put).
  bool FitsHeight() const { return fitHeight_; }
  void SetFitsHeight(bool fit) { fitHeight_ = fit; }
  // Rows that do not wholly fit in the list's height (minus padding) are not drawn and take no
  // presses; they keep their places, so a row's sibling index is still its row.
  bool ClipsOverflow() const { return clipOverflow_; }
  void SetClipsOverflow(bool clip) { clipOverflow_ = clip; }
  // Rows drawn as of the last Arrange: all of them unless the list clips its overflow.
  int VisibleRowCount() const { return visibleRows_; }

  // Places every row now.
  void Arrange();
  // Total height the rows take, with padding and spacing.
  float ContentHeight() const;

  void OnCreate() override;
  void OnRemove() override;

 private:
  ListPadding padding_;
  float spacing_ = 0.0f;
  TextAlign alignment_ = TextAlign::kLeft;
  bool controlChildWidth_ = true;
  bool fitHeight_ = false;
  bool clipOverflow_ = false;
  int visibleRows_ = 0;
  Ref<UiRect> rect_;
};

}  // namespace engine
