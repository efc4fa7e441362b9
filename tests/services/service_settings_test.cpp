// The services' settings file and the addresses they let the game open: the packaged file reads,
// faults name the file and the entry, the store page fills its template, and only a well-formed web
// address ever reaches the system's opener.

#include "services/service_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/authoring_error.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "services/game_service_system.h"

namespace {

// Checks that settings text is parsed strictly, that package names are put into the store page
// template, and that a web address is vetted before it is opened. The parsing test looks at the
// exception's file and message. The address test compares the verdict of IsWellFormedWebAddress
// with what OpenWebAddress really hands on, using a handler that records addresses and a listener
// that counts log messages.
TEST(ServiceSettings, ThePackagedFileReads) {
  engine::World world(1);
  const ServiceSettings& settings = world.System<GameServiceSystem>().Settings();
  EXPECT_TRUE(IsLeaderboardId(settings.leaderboardId));
  const std::string address = settings.StorePageAddress("org.example.game");
  EXPECT_NE(address.find("org.example.game"), std::string::npos);
  EXPECT_TRUE(IsWellFormedWebAddress(address)) << address;
}

// Each case holds one fault: a number for the address, an id of 17 characters, one of 19 ending in
// an exclamation mark, one of 18 with an underscore, no id at all, and an unknown member.
TEST(ServiceSettings, FaultsNameTheFileAndTheMember) {
  const struct {
    const char* text;
    const char* entry;
  } cases[] = {
      {R"({"leaderboardId": "ABCDEFGHIJ12345678", "storePageAddress": 5})", "storePageAddress"},
      {R"({"leaderboardId": "ABCDEFGHIJ1234567", "storePageAddress": ""})", "leaderboardId"},
      {R"({"leaderboardId": "ABCDEFGHIJ12345678!", "storePageAddress": ""})", "leaderboardId"},
      {R"({"leaderboardId": "ABCDEFGHIJ1234567_", "storePageAddress": ""})", "leaderboardId"},
      {R"({"storePageAddress": ""})", "leaderboardId"},
      {R"({"leaderboardId": "ABCDEFGHIJ12345678", "storePageAddress": "", "extra": 1})", "extra"},
  };
  for (const auto& c : cases) {
    try {
      ServiceSettings::Parse(c.text, "services.json");
      // Reached only when Parse accepted the text; ADD_FAILURE is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const engine::AuthoringError& e) {
      EXPECT_EQ(e.File(), "services.json");
      EXPECT_NE(std::string(e.what()).find(c.entry), std::string::npos) << e.what();
    }
  }
  const ServiceSettings ok = ServiceSettings::Parse(
      R"({"leaderboardId": "ABCDEFGHIJ12345678", "storePageAddress": ""})", "services.json");
  EXPECT_EQ(ok.leaderboardId, "ABCDEFGHIJ12345678");
  EXPECT_EQ(ok.StorePageAddress("a.b"), "");
}

TEST(ServiceSettings, StorePageFillsEverySlot) {
  ServiceSettings settings;
  // Two slots, because code that replaced only the first would pass with one. A template with no
  // slot comes back unchanged, as the second half checks.
  settings.storePageTemplate = "https://s.example/{packageId}?id={packageId}&x=1";
  EXPECT_EQ(settings.StorePageAddress("a.b"), "https://s.example/a.b?id=a.b&x=1");
  settings.storePageTemplate = "https://s.example/fixed";
  EXPECT_EQ(settings.StorePageAddress("a.b"), "https://s.example/fixed");
}

TEST(WebAddress, OnlyWellFormedAddressesAreOpened) {
  const struct {
    std::string address;
    bool opens;
  } cases[] = {
      {"https://store.example/app/org.game", true},
      {"http://store.example:8080/a?b=c#d", true},
      {"", false},
      {"store.example/app", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https:///path", false},
      {"https://-bad.example/", false},
      {"https://store.example/a b", false},
      {"https://store.example/a\nb", false},
      {"https://store.example/\"$(reboot)\"", false},
      {"https://user@store.example/", false},
      {"https://store.example/" + std::string(2100, 'a'), false},
  };
  engine::World world(1);
  std::vector<std::string> opened;
  // The handler only records, so the accepted addresses can be compared afterwards.
  world.System<engine::Platform>().Device().SetOpenHandler(
      [&](const std::string& a) { opened.push_back(a); });
  int warnings = 0;
  // The lambda captures nothing; the counter reaches it through the user pointer and must live
  // until the listener is removed.
  engine::log::SetListener(
      [](engine::LogLevel level, std::string_view, void* user) {
        if (level != engine::LogLevel::kInfo) ++*static_cast<int*>(user);
      },
      &warnings);
  std::vector<std::string> expected;
  int refused = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(IsWellFormedWebAddress(c.address), c.opens) << c.address;
    EXPECT_EQ(OpenWebAddress(world, c.address), c.opens) << c.address;
    if (c.opens)
      expected.push_back(c.address);
    else
      ++refused;
  }
  // Removed while the counter is still alive. The loop uses EXPECT, not ASSERT, so a failed case
  // does not skip this.
  engine::log::SetListener(nullptr, nullptr);
  // Equality also checks the order and the exact text, and that no refused address got through.
  EXPECT_EQ(opened, expected);
  EXPECT_EQ(warnings, refused);  // each refusal says so once
}

}  // namespace
