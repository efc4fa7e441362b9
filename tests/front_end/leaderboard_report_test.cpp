// Sign-in, the leaderboard screen and reporting the best rating. Sign-in is tried by itself once per
// run; the leaderboard button signs in first when needed. A report goes out only when signed in and
// not yet confirmed; the confirmation arrives on a later frame and marks as sent the rating that
// was reported, never a newer one; a refusal changes nothing. The local service keeps its best
// scores in the preference store's database and shows its board on the canvas.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input_action_system.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "services/game_service_manager.h"
#include "services/game_service_system.h"
#include "services/local_game_services.h"
#include "services/local_leaderboard_screen.h"
#include "tests/front_end/front_end_fixture.h"
#include "tests/platform/foreign_connection.h"
#include "tests/ui/screen_box.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class LeaderboardReport : public test::FrontEndRun {
 protected:
  void SetUp() override {
    GameServiceManager::isAutoLoginTried = false;
    StartRun();
    Manager().LoadPlayerData();
    Manager().playerData.highestRating = 250;
    Manager().playerData.lastSendHighestRating = 250;
    Manager().playerData.rating = 250;
  }
  LocalGameServices& Local() {
    return dynamic_cast<LocalGameServices&>(world->System<GameServiceSystem>().Services());
  }
  PlayerData& Live() { return Manager().playerData; }
  void Frame() { world->RunFrame(kFrame); }
  void SignIn() {
    Local().Activate();
    Local().Authenticate({});
    Frame();
    ASSERT_TRUE(Local().IsSignedIn());
  }
  const std::string& BoardId() { return world->System<GameServiceSystem>().Settings().leaderboardId; }
  GameServiceManager& AddServiceManager() { return startup->AddComponent<GameServiceManager>(); }
};

}  // namespace

TEST_F(LeaderboardReport, ConfirmedReportIsRememberedAndSavedOnALaterFrame) {
  SignIn();
  Live().ReportLeaderboardScore();  // 250 already confirmed
  Frame();
  EXPECT_EQ(Local().ReportCount(), 0);

  Live().UpdateRating(10);  // a new best, 260: UpdateRating reports it
  EXPECT_EQ(Live().highestRating, 260);
  ASSERT_EQ(Local().ReportCount(), 1);
  EXPECT_EQ(Local().LastReportedScore(), 1260);
  EXPECT_EQ(Live().lastSendHighestRating, 250);  // the answer has not come yet
  EXPECT_FALSE(Store().Read("playerData").Found());

  Frame();
  EXPECT_EQ(Live().lastSendHighestRating, 260);
  EXPECT_EQ(Store().Read("playerData").value, Live().ToJson());
  EXPECT_EQ(Local().BestScore(BoardId()), 1260);

  Live().ReportLeaderboardScore();  // nothing new to send
  Live().UpdateRating(-5);          // no new best either
  EXPECT_EQ(Local().ReportCount(), 1);
}

TEST_F(LeaderboardReport, SignedOutReportDoesNothing) {
  Live().UpdateRating(40);
  Live().ReportLeaderboardScore();
  Frame();
  Frame();
  EXPECT_EQ(Local().ReportCount(), 0);
  EXPECT_EQ(Live().highestRating, 290);
  EXPECT_EQ(Live().lastSendHighestRating, 250);
  EXPECT_FALSE(Store().Read("playerData").Found());

  // Signing in does not send it by itself; the next call does.
  SignIn();
  Frame();
  EXPECT_EQ(Local().ReportCount(), 0);
  Live().ReportLeaderboardScore();
  Frame();
  EXPECT_EQ(Local().LastReportedScore(), 1290);
  EXPECT_EQ(Live().lastSendHighestRating, 290);
}

TEST_F(LeaderboardReport, RefusedReportChangesNothingAndIsTriedAgain) {
  SignIn();
  Local().SetReportsSucceed(false);
  Live().UpdateRating(10);
  Frame();
  EXPECT_EQ(Live().lastSendHighestRating, 250);
  EXPECT_FALSE(Store().Read("playerData").Found());
  EXPECT_EQ(Local().BestScore(BoardId()), std::nullopt);

  Local().SetReportsSucceed(true);
  Live().ReportLeaderboardScore();
  EXPECT_EQ(Local().ReportCount(), 2);
  Frame();
  EXPECT_EQ(Live().lastSendHighestRating, 260);
}

TEST_F(LeaderboardReport, ConfirmationMarksOnlyTheReportedRatingAsSent) {
  SignIn();
  Live().UpdateRating(10);  // reports 1260
  Local().SignOut();
  Live().UpdateRating(30);  // 290 while signed out: not reported
  Frame();
  EXPECT_EQ(Local().ReportCount(), 1);
  // The confirmation is of 260; 290 has not been sent and must stay unsent.
  EXPECT_EQ(Live().lastSendHighestRating, 260);

  SignIn();
  Live().ReportLeaderboardScore();
  EXPECT_EQ(Local().LastReportedScore(), 1290);
  Frame();
  EXPECT_EQ(Live().lastSendHighestRating, 290);
  EXPECT_EQ(Local().BestScore(BoardId()), 1290);

  // Two reports in flight: each confirmation raises the mark to its own rating, never lowers it.
  Live().UpdateRating(10);
  Live().UpdateRating(10);
  EXPECT_EQ(Local().ReportCount(), 4);
  Live().lastSendHighestRating = 400;  // a record that knows of a later confirmation already
  Frame();
  EXPECT_EQ(Live().lastSendHighestRating, 400);
}

TEST_F(LeaderboardReport, AnAnswerAfterTheRunEndedIsDropped) {
  SignIn();
  Live().UpdateRating(10);
  world.reset();  // quit before the answer came: it is dropped with the run
  StartRun();
  EXPECT_FALSE(Store().Read("playerData").Found());
}

TEST_F(LeaderboardReport, TheLocalBestOutlastsTheRunAndOnlyGrows) {
  SignIn();
  Local().ReportScore(BoardId(), 1500, {});
  Local().ReportScore(BoardId(), 1400, {});
  Local().ReportScore("OtherBoard00000001", 900, {});
  StartRun();
  EXPECT_FALSE(Local().IsSignedIn());  // every run starts signed out
  EXPECT_EQ(Local().BestScore(BoardId()), 1500);
  EXPECT_EQ(Local().BestScore("OtherBoard00000001"), 900);
  // A board id is data, never SQL.
  EXPECT_EQ(Local().BestScore("x' OR '1'='1"), std::nullopt);
  // The scores keep to a table of their own: the records' keys are untouched.
  EXPECT_FALSE(Store().Read("playerData").Found());
}

TEST_F(LeaderboardReport, AReportTheLocalTableCannotTakeIsRefusedAndTriedAgain) {
  SignIn();
  {
    test::ForeignConnection other(Store().Path());
    other.LockExclusive();
    Live().UpdateRating(10);
    Frame();
    EXPECT_EQ(Live().lastSendHighestRating, 250);
    other.Unlock();
  }
  EXPECT_EQ(Local().BestScore(BoardId()), std::nullopt);
  Live().ReportLeaderboardScore();
  Frame();
  EXPECT_EQ(Live().lastSendHighestRating, 260);
  EXPECT_EQ(Local().BestScore(BoardId()), 1260);
}

// A file whose records could not be read is kept as it is: the local table is not made in it nor
// written, and the refused report is sent again once the records can be read.
TEST_F(LeaderboardReport, NothingIsWrittenIntoAFileWhoseRecordsCannotBeRead) {
  ASSERT_EQ(Manager().SavePlayerData(), SaveResult::kSaved);
  const std::string path = Store().Path();
  world.reset();
  test::DamagePagesAfterTheFirst(path);
  const auto fileBytes = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = fileBytes();
  StartRun();
  Manager().LoadSettingsData();
  Manager().LoadPlayerData();
  ASSERT_TRUE(Manager().IsPlayerDataHeld());
  SignIn();
  Live().UpdateRating(10);  // a new best on the new record: reported, and refused
  Frame();
  EXPECT_EQ(Local().ReportCount(), 1);
  EXPECT_EQ(Live().lastSendHighestRating, 0);
  EXPECT_EQ(Local().BestScore(BoardId()), std::nullopt);
  world.reset();
  const std::string after = fileBytes();
  EXPECT_EQ(after.size(), before.size());
  EXPECT_TRUE(after == before) << "the damaged file was written";
}

// While the player record waits to be read again the file is not written, by the leaderboard or by
// the settings record's saves; once it is read they go through.
TEST_F(LeaderboardReport, AReportWaitsUntilTheRecordsCanBeRead) {
  ASSERT_EQ(Manager().SavePlayerData(), SaveResult::kSaved);
  StartRun();
  Manager().LoadSettingsData();
  test::ForeignConnection other(Store().Path());
  other.LockExclusive();
  Manager().LoadPlayerData();
  ASSERT_TRUE(Manager().IsPlayerDataHeld());
  SignIn();
  other.Unlock();
  // The lock is gone, but the player record has not been read again yet.
  Local().ReportScore(BoardId(), 1500, {});
  EXPECT_EQ(Local().BestScore(BoardId()), std::nullopt);
  EXPECT_EQ(Manager().SaveSettingsData(), SaveResult::kPending);
  for (int i = 0; i < 70; ++i) Frame();  // past the next second's read
  EXPECT_FALSE(Manager().IsPlayerDataHeld());
  EXPECT_FALSE(Manager().HasPendingSaves());
  Local().ReportScore(BoardId(), 1500, {});
  EXPECT_EQ(Local().BestScore(BoardId()), 1500);
}

TEST_F(LeaderboardReport, AutomaticSignInHappensOncePerRun) {
  world->RegisterScene("MainMenuScene", [](engine::World& w) {
    w.CreateObject("Services").AddComponent<GameServiceManager>();
  });
  ASSERT_TRUE(world->LoadScene("MainMenuScene"));
  Frame();
  Frame();
  EXPECT_EQ(Local().SignInCount(), 1);
  EXPECT_TRUE(Local().IsActive());
  EXPECT_TRUE(Local().IsSignedIn());
  EXPECT_EQ(Local().OpenScreen(), nullptr);  // the automatic sign-in opens nothing

  Local().SignOut();
  ASSERT_TRUE(world->LoadScene("MainMenuScene"));
  Frame();
  Frame();
  ASSERT_NE(GameServiceManager::instance.Get(), nullptr);
  EXPECT_EQ(Local().SignInCount(), 1);
  EXPECT_FALSE(Local().IsSignedIn());

  // Already signed in, LoginPlayer asks nothing.
  SignIn();
  GameServiceManager::instance->LoginPlayer(true);
  Frame();
  EXPECT_EQ(Local().SignInCount(), 2);
  EXPECT_EQ(Local().OpenScreen(), nullptr);
}

TEST_F(LeaderboardReport, LeaderboardButtonSignsInFirstAndOpensOnlyOnSuccess) {
  GameServiceManager& manager = AddServiceManager();
  GameServiceManager::isAutoLoginTried = true;  // as after a failed automatic attempt
  Local().SetSignInSucceeds(false);
  manager.ShowLeaderboard();
  Frame();
  Frame();
  EXPECT_EQ(Local().SignInCount(), 1);
  EXPECT_FALSE(Local().IsSignedIn());
  EXPECT_EQ(Local().OpenScreen(), nullptr);

  Local().SetSignInSucceeds(true);
  manager.ShowLeaderboard();
  EXPECT_EQ(Local().OpenScreen(), nullptr);  // not before the sign-in's answer
  Frame();
  EXPECT_TRUE(Local().IsSignedIn());
  ASSERT_NE(Local().OpenScreen(), nullptr);

  // Signed in, the button opens it at once, and a second press does not stack a second screen.
  Local().OpenScreen()->Close();
  Frame();
  manager.ShowLeaderboard();
  LocalLeaderboardScreen* screen = Local().OpenScreen();
  ASSERT_NE(screen, nullptr);
  manager.ShowLeaderboard();
  EXPECT_EQ(Local().OpenScreen(), screen);
  EXPECT_EQ(Local().SignInCount(), 2);
}

TEST_F(LeaderboardReport, ScreenListsThePlayersBestAmongTheLocalBoard) {
  Live().name = "Ash";
  ASSERT_EQ(Manager().SavePlayerData(), SaveResult::kSaved);
  SignIn();
  EXPECT_EQ(Local().ProfileName(), "Ash");
  Local().ShowLeaderboardUI();
  ASSERT_NE(Local().OpenScreen(), nullptr);
  std::vector<LeaderboardEntry> entries = Local().OpenScreen()->Entries();
  ASSERT_EQ(entries.size(), size_t{kLocalRivals + 1});
  // Nothing reported yet: the row shows the record's best as the board will hold it, between the
  // rivals' 1330 and 1210.
  EXPECT_EQ(entries[7], (LeaderboardEntry{"Ash", 1250, true}));
  EXPECT_EQ(entries.front().name, "Smolder");  // the first bot name

  Local().OpenScreen()->Close();
  Live().UpdateRating(1300);  // best 1550: reported as 2550, above every rival
  Frame();
  Local().ShowLeaderboardUI();
  entries = Local().OpenScreen()->Entries();
  EXPECT_EQ(entries.front(), (LeaderboardEntry{"Ash", 2550, true}));
}

TEST(LocalBoard, SortsBestFirstAndPlacesThePlayerAmongTheRivals) {
  const std::vector<std::string> names = {"A", "", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"};
  const struct {
    std::optional<int64_t> best;
    size_t playerRow;
  } cases[] = {{std::nullopt, 9}, {0, 9}, {3000, 0}, {2215, 1}, {1800, 3}, {1105, 8}, {1104, 9}};
  for (const auto& c : cases) {
    const std::vector<LeaderboardEntry> board = LocalBoard(names, "Me", c.best);
    ASSERT_EQ(board.size(), size_t{kLocalRivals + 1});
    EXPECT_TRUE(board[c.playerRow].isPlayer) << c.best.value_or(-1);
    for (size_t i = 1; i < board.size(); ++i)
      EXPECT_GE(board[i - 1].score.value_or(-1), board[i].score.value_or(-1));
    for (const LeaderboardEntry& e : board) EXPECT_NE(e.name, "J");  // only the first nine rivals
  }
  EXPECT_EQ(LocalBoard({}, "Me", 5).size(), size_t{1});
}

class LeaderboardScreen : public LeaderboardReport {
 protected:
  void SetUp() override {
    LeaderboardReport::SetUp();
    SignIn();
    Local().ShowLeaderboardUI();
    ASSERT_NE(Local().OpenScreen(), nullptr);
    Frame();
  }
  engine::InputSystem& Input() { return world->System<engine::InputSystem>(); }
  engine::GamepadState& Pad() { return world->System<engine::InputActionSystem>().VirtualGamepad(); }
};

TEST_F(LeaderboardScreen, EscapeClosesIt) {
  Input().InjectKey(engine::Key::kSpace, true);
  Frame();
  EXPECT_NE(Local().OpenScreen(), nullptr);
  Input().InjectKey(engine::Key::kEscape, true);
  Frame();
  EXPECT_EQ(Local().OpenScreen(), nullptr);
  Frame();
  Local().ShowLeaderboardUI();  // opens again after closing
  EXPECT_NE(Local().OpenScreen(), nullptr);
}

TEST_F(LeaderboardScreen, ClickOnCloseClosesItAndClicksBesideDoNot) {
  engine::Button* close = Local().OpenScreen()->CloseButton();
  ASSERT_NE(close, nullptr);
  engine::Vec2 corners[4];
  engine::UiRect::Of(close->Object()).ScreenCorners(corners);
  const engine::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
  const engine::Vec2 beside = centre + engine::Vec2(0.0f, (corners[2].y - corners[0].y) * 1.5f);
  for (const engine::Vec2 at : {beside, centre}) {
    Input().InjectPointerDown(engine::InputSystem::kMouseTouchId, at);
    Frame();
    Input().InjectPointerUp(engine::InputSystem::kMouseTouchId, at);
    Frame();
  }
  EXPECT_EQ(Local().OpenScreen(), nullptr);
}

TEST_F(LeaderboardScreen, GamepadEastOrStartClosesItOnANewPress) {
  Local().OpenScreen()->Close();
  Frame();
  for (const engine::GamepadControl button : {engine::GamepadControl::kButtonEast, engine::GamepadControl::kStart}) {
    SCOPED_TRACE(static_cast<int>(button));
    Pad().SetButton(button, true);  // held from before the screen opened: not a press on it
    Frame();
    Local().ShowLeaderboardUI();
    Frame();
    Frame();
    ASSERT_NE(Local().OpenScreen(), nullptr);
    Pad().SetButton(button, false);
    Pad().SetButton(engine::GamepadControl::kButtonSouth, true);
    Frame();
    Pad().SetButton(engine::GamepadControl::kButtonSouth, false);
    EXPECT_NE(Local().OpenScreen(), nullptr);
    Pad().SetButton(button, true);
    Frame();
    Pad().SetButton(button, false);
    EXPECT_EQ(Local().OpenScreen(), nullptr);
    Frame();
  }
}

// In every window shape from 16:9 to phone-tall the whole panel stays in view, and every rank,
// name and rating is drawn inside it, whole.
TEST_F(LeaderboardScreen, FitsEveryWindowShape) {
  engine::GameObject* panel = Local().OpenScreen()->Object().FindChild("Panel");
  ASSERT_NE(panel, nullptr);
  const std::vector<engine::Label*> labels = panel->GetComponentsInChildren<engine::Label>();
  ASSERT_GT(labels.size(), size_t{3 * kLocalRivals});
  for (const engine::Vec2 size : {engine::Vec2(1280, 720), engine::Vec2(1920, 1080), engine::Vec2(1024, 768),
                                  engine::Vec2(720, 1280)}) {
    SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
    world->System<engine::Screen>().SetSize(size);
    Frame();
    const test::ScreenBox panelBox = test::BoxOf(engine::UiRect::Of(*panel));
    EXPECT_TRUE(panelBox.Inside(test::WindowBox(size))) << panelBox;
    for (engine::Label* label : labels) {
      const test::ScreenBox text = test::TextBoxOf(*label);
      EXPECT_TRUE(text.Inside(panelBox)) << "\"" << label->Text() << "\" at " << text;
    }
  }
}
