/*
 * Builds ready-made canvas objects: each builder creates the object, adds and sets up its
 * components, and returns a reference to the main one. All but the canvas start from
 * CreateElement, which places the rect under the parent. Buttons and input fields add stretched
 * child objects for their text and take a rounded sprite from the world's CanvasSystem.
 */
#include "engine/ui/ui_factory.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_image.h"

namespace engine::ui {

Canvas& CreateCanvas(World& world, std::string name, Vec2 referenceResolution) {
  GameObject& object = world.CreateObject(std::move(name));
  Canvas& canvas = object.AddComponent<Canvas>();
  canvas.SetReferenceResolution(referenceResolution);
  return canvas;
}

GameObject& CreateElement(World& world, GameObject& parent, std::string name, const UiPlacement& placement) {
  GameObject& object = world.CreateObject(std::move(name), &parent);
  // Of adds the rect when the new object has none, so the components added later by the other
  // builders find it already placed.
  UiRect::Of(object).Place(placement.anchor, placement.pivot, placement.position, placement.size);
  return object;
}

UiImage& CreateImage(World& world, GameObject& parent, std::string name, const UiPlacement& placement,
                     const Vec4& color) {
  GameObject& object = CreateElement(world, parent, std::move(name), placement);
  UiImage& image = object.AddComponent<UiImage>();
  image.SetColor(color);
  return image;
}

Label& CreateLabel(World& world, GameObject& parent, std::string name, const UiPlacement& placement,
                   std::string_view text, float fontSize) {
  GameObject& object = CreateElement(world, parent, std::move(name), placement);
  Label& label = object.AddComponent<Label>();
  label.SetFontSize(fontSize);
  label.SetText(text);
  return label;
}

Button& CreateButton(World& world, GameObject& parent, std::string name, const UiPlacement& placement,
                     std::string_view caption, const Vec4& faceColor) {
  // The name is copied here, not moved, because the caption's name is built from it below.
  GameObject& object = CreateElement(world, parent, name, placement);
  UiImage& face = object.AddComponent<UiImage>();
  face.SetSprite(world.System<CanvasSystem>().Sprites().RoundedRect(18));
  face.SetType(ImageType::kSliced);
  face.SetColor(faceColor);
  Button& button = object.AddComponent<Button>();
  button.SetTargetGraphic(&face);
  GameObject& text = world.CreateObject(name + " caption", &object);
  // The insets follow the face when it is resized: a 200 x 60 button leaves its caption a box of
  // 176 x 48.
  UiRect::Of(text).StretchToParent(Vec4(12.0f, 6.0f, 12.0f, 6.0f));
  Label& label = text.AddComponent<Label>();
  // Worked out once from the height given here, so a 60-pixel button gets a size of 27; resizing
  // the button later does not change it.
  label.SetFontSize(placement.size.y * 0.45f);
  label.SetAlignment(TextAlign::kCenter);
  label.SetVerticalAlignment(TextVerticalAlign::kMiddle);
  label.SetText(caption);
  return button;
}

InputField& CreateInputField(World& world, GameObject& parent, std::string name, const UiPlacement& placement,
                             std::string_view placeholder, int characterLimit) {
  // Copied for the same reason as in CreateButton: makeLabel still reads the name.
  GameObject& object = CreateElement(world, parent, name, placement);
  UiImage& background = object.AddComponent<UiImage>();
  background.SetSprite(world.System<CanvasSystem>().Sprites().RoundedRect(12));
  background.SetType(ImageType::kSliced);
  background.SetColor(Vec4(0.12f, 0.12f, 0.16f, 0.9f));
  InputField& field = object.AddComponent<InputField>();
  field.SetTargetGraphic(&background);
  // Half the field's height at creation, shared by both labels: 48 pixels give a size of 24.
  const float fontSize = placement.size.y * 0.5f;
  // Builds both labels with the same box, font size and alignment, so typed text appears exactly
  // where the placeholder was. It captures by reference and is used only within this call.
  const auto makeLabel = [&](const char* suffix, const Vec4& color) -> Label& {
    GameObject& o = world.CreateObject(name + suffix, &object);
    UiRect::Of(o).StretchToParent(Vec4(16.0f, 4.0f, 16.0f, 4.0f));
    Label& label = o.AddComponent<Label>();
    label.SetFontSize(fontSize);
    label.SetWraps(false);
    label.SetVerticalAlignment(TextVerticalAlign::kMiddle);
    label.SetColor(color);
    return label;
  };
  Label& placeholderLabel = makeLabel(" placeholder", Vec4(1.0f, 1.0f, 1.0f, 0.45f));
  Label& textLabel = makeLabel(" text", Vec4(1.0f));
  field.SetCharacterLimit(characterLimit);
  field.SetPlaceholder(placeholder);
  // The text label comes first here, the reverse of the order in which they were created.
  field.SetLabels(&textLabel, &placeholderLabel);
  return field;
}

}  // namespace engine::ui
