#include "content/label_fit.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"

namespace content {

void LabelFit::Fit() {
  engine::Label* l = label.Get();
  const engine::UiRect* rect = l ? l->Rect() : nullptr;
  if (!rect) return;
  fitted_ = l->Text();
  fittedOnce_ = true;
  const engine::Vec2 box = rect->Size() - engine::Vec2(margin, 0.0f);
  if (box.x <= 0.0f || box.y <= 0.0f) return;
  l->SetWraps(false);
  l->SetFontSize(fontSize);
  const engine::Vec2 line = l->PreferredSize();
  const float oneLine = line.x > box.x ? box.x / line.x : 1.0f;
  if (oneLine >= kOneLineShrink || !mayBreak) {
    l->SetFontSize(fontSize * oneLine);
    return;
  }
  // Broken at the authored size: as many lines as the width needs, then shrunk to the height (and
  // to the width, for a word longer than a line). Text grows about linearly with its size, so
  // one correction step lands inside the box.
  l->SetWraps(true);
  float size = fontSize;
  for (int step = 0; step < 2; ++step) {
    l->SetFontSize(size);
    const engine::Vec2 wrapped = l->PreferredSize(box.x);
    const float scale = std::min({1.0f, box.y / wrapped.y, box.x / wrapped.x});
    if (scale >= 1.0f) break;
    size *= scale * 0.98f;
  }
  l->SetFontSize(size);
}

void LabelFit::OnLateFrame() {
  const engine::Label* l = label.Get();
  if (l && (!fittedOnce_ || l->Text() != fitted_)) Fit();
}

LabelFit& FitLabel(engine::Label& label, float margin, bool mayBreak) {
  LabelFit& fit = label.Object().AddComponent<LabelFit>();
  fit.label = &label;
  fit.fontSize = label.FontSize();
  fit.margin = margin;
  fit.mayBreak = mayBreak;
  return fit;
}

}  // namespace content
