#pragma once
// LabelFit: keeps a label's text inside its rectangle whatever the language. The text keeps its
// authored size while it fits on one line; a little too wide, it shrinks on that line; much too
// wide (and allowed to), it breaks onto a second line at the authored size, shrinking only as much
// as the rectangle's height then needs. It fits again whenever the text changes.
//
// The authored size stays readable in fontSize, so that a test can tell how far a text shrank.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Label;
}  // namespace engine

namespace content {

class LabelFit : public engine::Component {
 public:
  // A text that would have to shrink below this share of its size on one line breaks instead.
  static constexpr float kOneLineShrink = 0.8f;

  engine::Ref<engine::Label> label;
  float fontSize = 32.0f;  // the authored size, in reference pixels
  float margin = 0.0f;     // room kept free across the rectangle, in reference pixels
  bool mayBreak = false;   // may use a second line

  // Fits the label now (the late frame handler does it when the text has changed).
  void Fit();

  void OnLateFrame() override;

 private:
  std::string fitted_;
  bool fittedOnce_ = false;
};

// Adds a LabelFit to `label`, with its current size as the authored one.
LabelFit& FitLabel(engine::Label& label, float margin = 0.0f, bool mayBreak = false);

}  // namespace content
