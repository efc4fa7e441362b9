// Reporting the best rating: only when signed in and not yet confirmed; the confirmation arrives on
// a later frame and updates the live record, which is then saved; a refusal changes nothing.

#include <gtest/gtest.h>

#include "services/game_service_system.h"
#include "services/local_game_services.h"
#include "tests/front_end/front_end_fixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class LeaderboardReport : public test::FrontEndRun {
 protected:
  void SetUp() override {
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
};

}  // namespace

TEST_F(LeaderboardReport, ConfirmedReportIsRememberedAndSavedOnALaterFrame) {
  Local().SetSignedIn(true);
  Live().ReportLeaderboardScore();  // 250 already confirmed
  world->RunFrame(kFrame);
  EXPECT_EQ(Local().ReportCount(), 0);

  Live().UpdateRating(10);  // a new best, 260: UpdateRating reports it
  EXPECT_EQ(Live().highestRating, 260);
  ASSERT_EQ(Local().ReportCount(), 1);
  EXPECT_EQ(Local().LastReportedScore(), 1260);
  EXPECT_EQ(Live().lastSendHighestRating, 250);  // the answer has not come yet
  EXPECT_FALSE(Store().Read("playerData").Found());

  world->RunFrame(kFrame);
  EXPECT_EQ(Live().lastSendHighestRating, 260);
  EXPECT_EQ(Store().Read("playerData").value, Live().ToJson());
  EXPECT_EQ(Local().BestScore(kRatingLeaderboardId), 1260);

  Live().ReportLeaderboardScore();  // nothing new to send
  EXPECT_EQ(Local().ReportCount(), 1);
}

TEST_F(LeaderboardReport, SignedOutReportDoesNothing) {
  Live().UpdateRating(40);
  Live().ReportLeaderboardScore();
  world->RunFrame(kFrame);
  world->RunFrame(kFrame);
  EXPECT_EQ(Local().ReportCount(), 0);
  EXPECT_EQ(Live().highestRating, 290);
  EXPECT_EQ(Live().lastSendHighestRating, 250);
  EXPECT_FALSE(Store().Read("playerData").Found());

  // Signing in does not send it by itself; the next call does.
  Local().SetSignedIn(true);
  world->RunFrame(kFrame);
  EXPECT_EQ(Local().ReportCount(), 0);
  Live().ReportLeaderboardScore();
  world->RunFrame(kFrame);
  EXPECT_EQ(Local().LastReportedScore(), 1290);
  EXPECT_EQ(Live().lastSendHighestRating, 290);
}

TEST_F(LeaderboardReport, RefusedReportChangesNothingAndIsTriedAgain) {
  Local().SetSignedIn(true);
  Local().SetReportsSucceed(false);
  Live().UpdateRating(10);
  world->RunFrame(kFrame);
  EXPECT_EQ(Live().lastSendHighestRating, 250);
  EXPECT_FALSE(Store().Read("playerData").Found());

  Local().SetReportsSucceed(true);
  Live().ReportLeaderboardScore();
  EXPECT_EQ(Local().ReportCount(), 2);
  world->RunFrame(kFrame);
  EXPECT_EQ(Live().lastSendHighestRating, 260);
}

TEST_F(LeaderboardReport, ConfirmationTakesTheBestRatingOfTheLiveRecordAtThatMoment) {
  Local().SetSignedIn(true);
  Live().UpdateRating(10);  // reports 1260
  Local().SetSignedIn(false);
  Live().UpdateRating(30);  // 290 while signed out: not reported
  world->RunFrame(kFrame);
  EXPECT_EQ(Local().ReportCount(), 1);
  // The one confirmation marks what the live record holds when it arrives.
  EXPECT_EQ(Live().lastSendHighestRating, 290);
}

TEST_F(LeaderboardReport, AnAnswerAfterTheRunEndedIsDropped) {
  Local().SetSignedIn(true);
  Live().UpdateRating(10);
  world.reset();  // quit before the answer came: it is dropped with the run
  StartRun();
  EXPECT_FALSE(Store().Read("playerData").Found());
}
