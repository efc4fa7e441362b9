#pragma once
// The main menu scene ("MainMenu"): the turntable lit on a dark stage with the catalogue's display
// models, and over it the menu's canvas:
//   header           level badge with the account experience bar and the rating (top left), the
//                    gold and gem counters (top right), the name entry (top centre)
//   main panel       the two tabs (left), the arrows either side of the model, the item panel
//                    (bottom centre: title, bonus lines, owned mark, prices and buy buttons), the
//                    play, settings, leaderboard and rewarded-gold buttons (right)
//   settings panel   the seven language buttons and the back button (the sound and music
//                    switches join it with the audio)
//   map picker       one button per arena and a back button
//   rating window    five stars, the rate button and "not now"
// Every text comes from the language table. The canvas keeps its design in view on any window
// shape: wide, 4:3 or upright (where a few pieces move; see MenuShape in the source).

#include "engine/core/math.h"

namespace engine {
class World;
}

namespace content {

// Where the menu's camera puts the turntable, for the screenshot test.
struct MainMenuLayout {
  static constexpr engine::Vec4 kBackdrop{0.09f, 0.06f, 0.07f, 1.0f};
  static constexpr engine::Vec4 kPanel{0.12f, 0.07f, 0.05f, 0.86f};
  // The settings, map and rating windows: opaque enough that the menu under them does not show
  // through and compete with their text.
  static constexpr engine::Vec4 kWindowPanel{0.13f, 0.075f, 0.055f, 0.98f};
  // The open catalogue tab's face: brighter than the other tab's, with the gold mark beside it.
  static constexpr engine::Vec4 kOpenTabTint{1.22f, 1.12f, 0.95f, 1.0f};
  static constexpr engine::Vec4 kPlayFace{0.96f, 0.52f, 0.14f, 1.0f};
  static constexpr engine::Vec4 kGold{1.0f, 0.8f, 0.2f, 1.0f};
  static constexpr engine::Vec4 kGem{0.35f, 0.85f, 1.0f, 1.0f};
  // The part of the screen height the model's figure spans, from the bottom.
  static constexpr float kModelBottom = 0.31f;
  static constexpr float kModelTop = 0.85f;
  // The same on an upright window, between the tabs and the name entry.
  static constexpr float kUprightModelBottom = 0.37f;
  static constexpr float kUprightModelTop = 0.84f;
  static constexpr float kFieldOfView = 30.0f;
};

// Registers the menu scene.
void RegisterMainMenuScene(engine::World& world);
// Builds the menu into the current scene.
void BuildMainMenuScene(engine::World& world);

}  // namespace content
