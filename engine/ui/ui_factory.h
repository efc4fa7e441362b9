#pragma once
// Builders for the usual canvas pieces, so that scenes and templates read as what they make:
// a canvas, a panel, a label, a button with a rounded face and a caption, an input field with a
// placeholder. Each returns the main component; its object is component.Object().
//
// Placement is in reference pixels: an anchor point in the parent (0..1), the element's pivot,
// the pivot's offset from the anchor, and the size.

#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class InputField;
class Label;
class UiImage;
class World;

struct UiPlacement {
  Vec2 anchor{0.5f};
  Vec2 pivot{0.5f};
  Vec2 position{0.0f};
  Vec2 size{100.0f};
};

namespace ui {

// A top-level canvas with the given reference resolution.
Canvas& CreateCanvas(World& world, std::string name, Vec2 referenceResolution = Vec2(1920.0f, 1080.0f));
// An empty element (a UiRect) under `parent`.
GameObject& CreateElement(World& world, GameObject& parent, std::string name, const UiPlacement& placement);
UiImage& CreateImage(World& world, GameObject& parent, std::string name, const UiPlacement& placement,
                     const Vec4& color = Vec4(1.0f));
Label& CreateLabel(World& world, GameObject& parent, std::string name, const UiPlacement& placement,
                   std::string_view text, float fontSize = 32.0f);
// A button: a rounded face (UiImage, the tint target) and a centred caption (a child Label).
Button& CreateButton(World& world, GameObject& parent, std::string name, const UiPlacement& placement,
                     std::string_view caption, const Vec4& faceColor = Vec4(0.95f, 0.55f, 0.2f, 1.0f));
// An input field: a rounded background, a text label and a greyed placeholder label.
InputField& CreateInputField(World& world, GameObject& parent, std::string name, const UiPlacement& placement,
                             std::string_view placeholder, int characterLimit = 0);

}  // namespace ui
}  // namespace engine
