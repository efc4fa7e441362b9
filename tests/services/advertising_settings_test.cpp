// The advertising settings hold the SDK key: every refusal names the file and the entry, and none
// quotes anything of the key, however the file is spoiled.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/authoring_error.h"
#include "services/advertisement_manager.h"

namespace {

constexpr const char* kFile = "Advertising/advertising.json";
const std::string kKey(86, 'K');
const std::string kUnit = "0123456789abcdef";

TEST(AdvertisingSettings, ReadsAGoodFileAndRefusesASpoiledOneWithoutQuotingTheKey) {
  const AdvertisingSettings good = AdvertisingSettings::Parse(
      "{\"sdkKey\": \"" + kKey + "\", \"rewardedAdUnitId\": \"" + kUnit + "\"}", kFile);
  EXPECT_EQ(good.sdkKey, kKey);
  EXPECT_EQ(good.rewardedAdUnitId, kUnit);

  const struct {
    const char* what;
    std::string text;
    const char* entry;
  } cases[] = {
      {"a line break inside the key", "{\"sdkKey\": \"KKKK\nKKKK\", \"rewardedAdUnitId\": \"" + kUnit + "\"}", ""},
      {"the key without quotes", "{\"sdkKey\": KKKKKKKK, \"rewardedAdUnitId\": \"" + kUnit + "\"}", ""},
      {"the file cut in the key", "{\"sdkKey\": \"KKKKKKKK", ""},
      {"the key a number", "{\"sdkKey\": 9999999999, \"rewardedAdUnitId\": \"" + kUnit + "\"}", "sdkKey"},
      {"the key a list", "{\"sdkKey\": [\"KKKKKKKK\"], \"rewardedAdUnitId\": \"" + kUnit + "\"}", "sdkKey"},
      {"a short key", "{\"sdkKey\": \"KKKKKKKK\", \"rewardedAdUnitId\": \"" + kUnit + "\"}", "sdkKey"},
      {"the unit a number", "{\"sdkKey\": \"" + kKey + "\", \"rewardedAdUnitId\": 12345678}", "rewardedAdUnitId"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      AdvertisingSettings::Parse(c.text, kFile);
      ADD_FAILURE() << "accepted";
    } catch (const engine::AuthoringError& e) {
      EXPECT_EQ(e.File(), kFile);
      EXPECT_EQ(e.Entry(), c.entry);
      const std::string message = e.what();
      for (const char* secret : {"KKKK", "9999", "1234"}) EXPECT_EQ(message.find(secret), std::string::npos) << message;
    }
  }
}

}  // namespace
