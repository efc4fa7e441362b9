#pragma once
// The gallery: every piece of authored content shown in turn, for the people who make it. Each
// item is a scene of its own ("Gallery/<name>"): the catalogue's characters with their default
// weapons on a turntable, then every weapon, every effect playing, and each arena from the match
// camera, from above and in a fly-over.
//
// Shown (--gallery), each item stays for its seconds and the list starts over after the last. With
// a picture folder (--gallery-shot DIR), each item is drawn for its shot frame count, written as
// DIR/<nn>-<name>.png, and the run quits after the last.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Window;
class World;
}  // namespace engine

namespace app {

struct GalleryItem {
  std::string name;                         // the picture's file name, without number or extension
  std::function<void(engine::World&)> build;  // fills the item's scene
  float seconds = 6.0f;                     // shown this long
  int shotFrames = 45;                      // frames drawn before its picture is taken (1..)
};

// The picture file of the item at `index` (from 0): "07-character-ember.png". The name is authored
// text and may hold anything; only ASCII letters, digits and single '-' between them are kept
// (so no separator, no leading dot), at most kMaxShotNameLength of them, "item" if none is left.
std::string GalleryShotFileName(size_t index, std::string_view name);
inline constexpr size_t kMaxShotNameLength = 64;

// A stage for one model: a warm-lit dais turning slowly, a camera looking at it from the front
// and a little above. Returns the turntable: put the model under it.
engine::GameObject& BuildTurntableStage(engine::World& world);
// A stage for one effect: a dark floor, a camera at the match's angle whose view is `viewHeight`
// units tall at `focusHeight` above the floor's centre; returns where to put the effect.
engine::GameObject& BuildEffectStage(engine::World& world, float viewHeight = 7.5f, float focusHeight = 0.0f);

// Every item, in order: characters, weapons, effects, arenas. Reads the catalogue (through the
// world's CharacterContent, which fails loudly on an authoring fault).
std::vector<GalleryItem> GalleryItems(engine::World& world);

class Gallery {
 public:
  // Registers every item's scene with the world.
  Gallery(engine::World& world, std::vector<GalleryItem> items, std::string shotDir);

  const std::vector<GalleryItem>& Items() const { return items_; }
  // Loads the first item. False when there is nothing to show or the folder cannot be made.
  bool Start();
  // Once per frame, after drawing and before presenting: takes the picture when due and moves on.
  // Returns false when the run should end (all pictures written, or one could not be).
  bool AfterFrame(const engine::Window& window, float frameSeconds);
  int PicturesWritten() const { return written_; }

 private:
  void Show(size_t index);

  engine::World& world_;
  std::vector<GalleryItem> items_;
  std::string shotDir_;
  size_t current_ = 0;
  int frames_ = 0;
  float seconds_ = 0.0f;
  int written_ = 0;
};

}  // namespace app
