// Touches, keys and text as the frame sees them, driven by injected events.

#include <gtest/gtest.h>

#include "engine/input/input_system.h"

using engine::InputSystem;
using engine::Key;
using engine::TouchPhase;
using engine::Vec2;

namespace {

class InputTest : public ::testing::Test {
 protected:
  engine::World world;
  InputSystem& input = world.System<InputSystem>();
  void Frame() { world.RunFrame(1.0f / 60.0f); }
};

}  // namespace

TEST_F(InputTest, MouseAndFingersAreTouchesInTheOrderTheyBegan) {
  input.InjectPointerDown(7, Vec2(900, 100));  // a finger on the right
  input.InjectPointerDown(InputSystem::kMouseTouchId, Vec2(100, 50));
  Frame();
  ASSERT_EQ(input.Touches().size(), 2u);
  EXPECT_EQ(input.Touches()[0].id, 7);
  EXPECT_EQ(input.Touches()[1].id, InputSystem::kMouseTouchId);
  EXPECT_EQ(input.Touches()[1].phase, TouchPhase::kBegan);

  input.InjectPointerMove(InputSystem::kMouseTouchId, Vec2(110, 60));
  Frame();
  EXPECT_EQ(input.Touches()[1].phase, TouchPhase::kMoved);
  EXPECT_EQ(input.Touches()[1].delta, Vec2(10, 10));
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::kStationary);

  // A released touch leaves the list in the frame of its release and is reported as ended.
  input.InjectPointerUp(7, Vec2(905, 100));
  Frame();
  ASSERT_EQ(input.Touches().size(), 1u);
  EXPECT_EQ(input.Touches()[0].id, InputSystem::kMouseTouchId);
  ASSERT_EQ(input.EndedTouches().size(), 1u);
  EXPECT_EQ(input.EndedTouches()[0].position, Vec2(905, 100));
  Frame();
  EXPECT_TRUE(input.EndedTouches().empty());
}

TEST_F(InputTest, KeysGoDownOnceHoldAndGoUp) {
  input.InjectKey(Key::kC, true);
  Frame();
  EXPECT_TRUE(input.KeyDown(Key::kC));
  EXPECT_TRUE(input.KeyHeld(Key::kC));
  input.InjectKey(Key::kC, true);  // key repeat
  Frame();
  EXPECT_FALSE(input.KeyDown(Key::kC));
  EXPECT_TRUE(input.KeyHeld(Key::kC));
  input.InjectKey(Key::kC, false);
  Frame();
  EXPECT_TRUE(input.KeyUp(Key::kC));
  EXPECT_FALSE(input.KeyHeld(Key::kC));
  // A press and release inside one frame still counts as a press.
  input.InjectKey(Key::kX, true);
  input.InjectKey(Key::kX, false);
  Frame();
  EXPECT_TRUE(input.KeyDown(Key::kX));
  EXPECT_FALSE(input.KeyHeld(Key::kX));
}

TEST_F(InputTest, TextArrivesWholeAndListenersSeeEveryEvent) {
  int texts = 0;
  input.AddListener([&](const SDL_Event& e) {
    if (e.type == SDL_TEXTINPUT) ++texts;
  });
  const std::string longText = "화염구 fireball 火球 — ünïcode that is longer than one event";
  input.InjectText(longText);
  Frame();
  EXPECT_EQ(input.TextEntered(), longText);
  EXPECT_GT(texts, 1);  // split into several events without breaking a character
  Frame();
  EXPECT_EQ(input.TextEntered(), "");
}

TEST_F(InputTest, QuitEventAsksTheWorldToQuit) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  input.InjectEvent(e);
  Frame();
  EXPECT_TRUE(world.QuitRequested());
}

// Focus is a state with a one-frame edge; minimising takes it away like losing the keyboard focus,
// and the window is unfocused until both are undone.
TEST_F(InputTest, FocusLostAndGainedAreEdgesOfOneFrame) {
  const auto window = [&](SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<uint8_t>(id);
    input.InjectEvent(e);
  };
  Frame();
  EXPECT_TRUE(input.WindowFocused()) << "a run without a window keeps the focus";
  EXPECT_FALSE(input.FocusChanged());

  input.InjectFocus(false);
  Frame();
  EXPECT_FALSE(input.WindowFocused());
  EXPECT_TRUE(input.FocusLost());
  EXPECT_FALSE(input.FocusGained());
  Frame();
  EXPECT_FALSE(input.FocusChanged()) << "the edge lasts one frame";
  EXPECT_FALSE(input.WindowFocused());
  input.InjectFocus(true);
  Frame();
  EXPECT_TRUE(input.FocusGained());
  EXPECT_TRUE(input.WindowFocused());

  window(SDL_WINDOWEVENT_MINIMIZED);
  Frame();
  EXPECT_TRUE(input.FocusLost());
  input.InjectFocus(false);
  window(SDL_WINDOWEVENT_RESTORED);
  Frame();
  EXPECT_FALSE(input.WindowFocused()) << "restored, but another window has the keyboard";
  EXPECT_FALSE(input.FocusChanged());
  input.InjectFocus(true);
  Frame();
  EXPECT_TRUE(input.FocusGained());

  // Away and back inside one frame changes nothing.
  input.InjectFocus(false);
  input.InjectFocus(true);
  Frame();
  EXPECT_TRUE(input.WindowFocused());
  EXPECT_FALSE(input.FocusChanged());
}
