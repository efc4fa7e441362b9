#pragma once
// The arena's game-over screen: a canvas over the HUD with what ended the life, the account's level
// and progress, gold and rating with the life's gains, the watch-ad bonus offer, and the menu and
// play-again buttons, every text from the language table. Its appearing and disappearing animation
// (states "Appear" and "Disappear", Animations/game_over_screen.json) is the match controller's
// gameOverAnimator; the GameOverManager on it restarts the game-over model's idle as it appears.
//
// Wide windows show the card on the left and the game-over model on its right; tall (phone-shaped)
// windows show the model above the card. Buttons take touches and the mouse, the keyboard's arrows
// and Enter, and a gamepad's d-pad and South.

namespace engine {
class World;
}  // namespace engine

class GUIManager;
class MatchManager;

namespace content {

struct ArenaObjects;

// Builds the screen, fills the GUIManager's game-over fields and the match's gameOverAnimator, and
// routes the game-over bonus of a rewarded ad to the GUIManager.
void BuildGameOverScreen(engine::World& world, GUIManager& gui, MatchManager& match,
                         const ArenaObjects& arena);

}  // namespace content
