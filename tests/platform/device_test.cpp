// Device facts: the system language read from locale names, and the build's version text.

#include <gtest/gtest.h>

#include "engine/core/number_text.h"
#include "engine/platform/device.h"

using engine::LanguageFromLocaleName;
using engine::SystemLanguage;

// Each row pairs a locale name with the language expected from it. An encoding such as ".UTF-8" or
// a modifier such as "@euro" doesn't change the answer. Chinese also depends on what follows "zh":
// CN gives simplified, TW, HK and Hant give traditional, and a bare "zh" stays undecided. "C",
// "POSIX" and empty text name no language, while "xx" reads as a language outside the known ones.
TEST(Device, LocaleNamesGiveTheirLanguage) {
  const struct {
    const char* locale;
    SystemLanguage language;
  } cases[] = {
      {"en_US.UTF-8", SystemLanguage::kEnglish},      {"tr_TR.UTF-8", SystemLanguage::kTurkish},
      {"fr_CA", SystemLanguage::kFrench},             {"de_DE@euro", SystemLanguage::kGerman},
      {"es", SystemLanguage::kSpanish},               {"ko_KR.eucKR", SystemLanguage::kKorean},
      {"zh_CN.UTF-8", SystemLanguage::kChineseSimplified},
      {"zh_TW.UTF-8", SystemLanguage::kChineseTraditional},
      {"zh_HK", SystemLanguage::kChineseTraditional}, {"zh-Hant", SystemLanguage::kChineseTraditional},
      {"zh", SystemLanguage::kChinese},               {"pt_BR.UTF-8", SystemLanguage::kPortuguese},
      {"C", SystemLanguage::kUnknown},                {"POSIX", SystemLanguage::kUnknown},
      {"", SystemLanguage::kUnknown},                 {"xx_YY", SystemLanguage::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageFromLocaleName(c.locale), c.language) << c.locale;
}

TEST(Device, EnvironmentOrderIsLanguageThenLcAllThenLcMessagesThenLang) {
  // LANGUAGE holds a list separated by colons; its first entry, "ko", wins here even over LC_ALL.
  setenv("LANGUAGE", "ko:en", 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  EXPECT_EQ(engine::SystemLanguageFromEnvironment(), SystemLanguage::kKorean);
  unsetenv("LANGUAGE");
  EXPECT_EQ(engine::SystemLanguageFromEnvironment(), SystemLanguage::kGerman);
  unsetenv("LC_ALL");
  // A variable set to empty text counts as unset, so the search passes LC_MESSAGES and reaches
  // LANG.
  setenv("LC_MESSAGES", "", 1);
  setenv("LANG", "fr_FR.UTF-8", 1);
  EXPECT_EQ(engine::SystemLanguageFromEnvironment(), SystemLanguage::kFrench);
  unsetenv("LC_MESSAGES");
  unsetenv("LANG");
}

TEST(Device, VersionTextIsAPlainDecimalOfAtLeastZeroPointTwo) {
  const engine::DeviceInfo device;
  const auto version = engine::ParseDouble(device.VersionText());
  ASSERT_TRUE(version.has_value()) << device.VersionText();
  EXPECT_GE(*version, 0.2);
  // Digits and points only, which rules out a sign, an exponent or a suffix.
  EXPECT_EQ(device.VersionText().find_first_not_of("0123456789."), std::string::npos);
  EXPECT_NE(device.PackageIdentifier().find('.'), std::string::npos);
}

TEST(Device, AddressGoesToTheHandlerAndEmptyOneIsRefused) {
  engine::DeviceInfo device;
  std::string opened;
  device.SetOpenHandler([&](const std::string& a) { opened = a; });
  // The shell characters must reach the handler as plain text, neither expanded nor escaped.
  EXPECT_TRUE(device.OpenAddress("https://example.invalid/app?id=1&x=$(rm -rf /)"));
  EXPECT_EQ(opened, "https://example.invalid/app?id=1&x=$(rm -rf /)");
  EXPECT_FALSE(device.OpenAddress(""));
}
