#pragma once
// The game's icon, drawn by the game itself: the first catalogue character holding its weapon,
// rendered on a key colour with no multisampling, cut out where the key colour shows, brought down
// to the icon's size and set on an ember-lit disc. The build makes the desktop's icons with it
// (--write-icon FILE --icon-size N); it needs a GL context but no display (SDL's offscreen driver).

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Window;
class World;
}  // namespace engine

namespace app {

// The icon scene is drawn this many times the icon's side, so that the cut-out edge comes out smooth.
inline constexpr int kIconOversampling = 4;
// Frames drawn before the picture is taken: the model's pose and the renderer settle first.
inline constexpr int kIconFrames = 3;

// The colour the scene is cleared to and the cut-out looks for, RGB.
inline constexpr uint8_t kIconKey[3] = {255, 0, 255};

// Registers the icon's scene with the world and loads it.
void StartIconScene(engine::World& world);

// The icon, `size` pixels a side (RGBA8, rows top first, straight alpha), from a frame of the icon
// scene (RGBA8 rows top first, any size; each icon pixel takes the frame's pixels under it). Where
// the frame shows the key colour the disc shows through, and outside the disc nothing.
std::vector<uint8_t> ComposeIcon(const std::vector<uint8_t>& frame, int frameWidth, int frameHeight,
                                 int size);

// Reads the window's frame, composes the icon and writes it as a PNG; false (logged) if it could not.
bool WriteIcon(const engine::Window& window, const std::string& path, int size);

}  // namespace app
