#pragma once
// The match HUD's look, shared by the HUD and its panels: warm text with a dark outline, gold for
// what stands out, and the outlined label every one of them is written with.

#include "engine/core/math.h"
#include "engine/ui/text_layout.h"

namespace engine {
class GameObject;
class Label;
class World;
struct UiPlacement;
}  // namespace engine

namespace content {

inline const engine::Vec4 kHudText{1.0f, 0.93f, 0.8f, 1.0f};
inline const engine::Vec4 kHudOutline{0.2f, 0.06f, 0.02f, 1.0f};
inline const engine::Vec4 kHudGold{1.0f, 0.78f, 0.3f, 1.0f};

// A label in the HUD's text colour with a 2-pixel outline, centred vertically, empty.
engine::Label& HudLabel(engine::World& w, engine::GameObject& parent, const char* name,
                        const engine::UiPlacement& at, float size,
                        engine::TextAlign align = engine::TextAlign::kCenter);
// The same, its text taken from the language table (`key`) when the scene starts.
engine::Label& HudLocalisedLabel(engine::World& w, engine::GameObject& parent, const char* name,
                                 const char* key, const engine::UiPlacement& at, float size,
                                 engine::TextAlign align = engine::TextAlign::kCenter);

}  // namespace content
