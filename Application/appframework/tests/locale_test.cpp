/*
 * Checks how a locale is read from a code page and a 16-bit Windows locale id, and how its text
 * direction becomes extended window style bits. Fixed rows pin exact results, then a sweep over
 * the name table compares its languages with ICU. The last group works on shared state, the
 * thread's locale and the cached default locale, so its fixture restores the one and clears the
 * other after each test.
 */
#include "appframework/widgets/locale.h"

#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include <map>
#include <string>

#include "appframework/widgets/componentorientation.h"
#include "platform/system/systeminfo.h"
#include "sgutil/core/platforminfo.h"

namespace appframework::ext {
namespace locale_test {

// Makes one UTF-16 unit of each byte, which is right for ASCII only; ICU's language codes are
// ASCII.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

TEST(LocaleTest, SplitsTheTableNameIntoLanguageAndCountry) {
  struct SCase {
    uint32_t codePage;
    uint16_t lcid;
    const char16_t* language;
    const char16_t* country;
    uint32_t exStyle;
  };
  const SCase cases[] = {
      {1256, 0x0401, u"ar", u"SA", 0x402000},  // Arabic lays out right to left
      {1255, 0x040D, u"he", u"IL", 0x402000},
      {1252, 0x0409, u"en", u"US", 0},
      {1252, 0x0009, u"en", u"", 0},  // a bare language
      {1252, 0x0C0C, u"fr", u"CA", 0},
      {936, 0x0804, u"zh", u"CN", 0},
      {950, 0x7C04, u"zh", u"CHT", 0},
      {1254, 0x042C, u"az", u"AZ", 0},  // the script is dropped
      {1252, 0x0457, u"kok", u"IN", 0},
      {1252, 0x0057, u"kok", u"", 0},
      {1252, 0x007F, u"", u"", 0},         // the invariant locale
      {1252, 0x0017, u"", u"", 0},         // not in the table
      {1252, 0x0417, u"", u"", 0},         // no fall-back to the language
      {1256, 0x0000, u"", u"", 0x402000},  // the code page alone decides
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lcid);
    const sgutil::TMngPointer<CLocale> locale(new CLocale(c.codePage, c.lcid));
    EXPECT_EQ(locale->GetLanguage(), c.language);
    EXPECT_EQ(locale->GetCountry(), c.country);
    EXPECT_EQ(locale->GetCodePage(), c.codePage);
    EXPECT_EQ(locale->GetLCID(), c.lcid);
    EXPECT_EQ(CComponentOrientation::GetWindowExStyle(locale), c.exStyle);
    EXPECT_EQ(CComponentOrientation::GetOrientation(locale)->IsLeftToRight(), c.exStyle == 0);
  }
}

// The table's languages agree with ICU's mapping of Windows locale ids,
// except where the table keeps an older or a different code.
TEST(LocaleTest, TableLanguagesAgreeWithIcu) {
  // id -> ICU's language, where the table keeps its own code.
  const std::map<uint16_t, std::string> acceptedDifferences = {
      {0x0065, "dv"},  {0x0465, "dv"},                  // Divehi: "div"
      {0x046B, "qu"},  {0x086B, "qu"}, {0x0C6B, "qu"},  // Quechua: "quz"
      {0x046C, "nso"},                                  // Northern Sotho: "ns"
  };
  int compared = 0;
  CLocale::ForEachName([&](uint16_t lcid, const std::u16string& name) {
    if (name.empty()) return;
    char icuName[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getLocaleForLCID(lcid, icuName, sizeof icuName, &status);
    // Ids that ICU does not know are skipped rather than failed, which is why the number compared
    // is checked after the loop.
    if (U_FAILURE(status) || length <= 0) return;
    char icuLanguage[ULOC_LANG_CAPACITY] = {};
    status = U_ZERO_ERROR;
    uloc_getLanguage(icuName, icuLanguage, sizeof icuLanguage, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << icuName;
    ++compared;
    // The same code page serves for every id, because only the language is compared.
    const std::u16string language = CLocale(1252, lcid).GetLanguage();
    const auto accepted = acceptedDifferences.find(lcid);
    SCOPED_TRACE(testing::Message() << std::hex << lcid << " " << icuName);
    if (accepted != acceptedDifferences.end()) {
      EXPECT_EQ(Wide(icuLanguage), Wide(accepted->second));
      // An accepted difference must still differ: once the table takes ICU's code, the row in the
      // map is stale and this fails.
      EXPECT_NE(language, Wide(icuLanguage));
    } else {
      EXPECT_EQ(language, Wide(icuLanguage));
    }
  });
  // Without a lower bound the test would pass even if every id were skipped above.
  EXPECT_GT(compared, 200);
}

TEST(ComponentOrientationTest, ApplyToWindowChangesOnlyTheRightToLeftBits) {
  // A bit outside 0x402000, so the window starts as 0x200, becomes 0x402200 with the Hebrew locale
  // and returns to 0x200 with the English one.
  constexpr uint32_t kOtherBits = 0x200;  // a sunken edge
  const platform::WindowHandle window =
      platform::CreateWindowEx(kOtherBits, u"Static", u"", platform::kWsPopup, 0, 0, 10, 10,
                               platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(window, platform::kNoWindow);
  const auto exStyle = [&] {
    return static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlExStyle));
  };
  CComponentOrientation::ApplyToWindow(window,
                                       sgutil::TMngPointer<CLocale>(new CLocale(1255, 0x040D)));
  EXPECT_EQ(exStyle(), kOtherBits | 0x402000u);
  // The second call must clear what the first one set, not merely add bits.
  CComponentOrientation::ApplyToWindow(window,
                                       sgutil::TMngPointer<CLocale>(new CLocale(1252, 0x0409)));
  EXPECT_EQ(exStyle(), kOtherBits);
  platform::DestroyWindow(window);
}

// The tests below change the thread's locale and the stored default, both of which outlive a test.
// The first is put back to its value from before the test; the second is cleared, so that a later
// GetDefault makes a new one.
class DefaultLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override { m_savedLocale = platform::GetThreadLocale(); }
  void TearDown() override {
    sgutil::ChangeThreadLocale(m_savedLocale);
    CLocale::SetDefault({});
  }

 private:
  uint32_t m_savedLocale = 0;
};

TEST_F(DefaultLocaleTest, ComesFromTheThreadLocaleWithoutItsSortBits) {
  // The default is kept once made, so one left from earlier would hide the thread locale set next.
  CLocale::SetDefault({});
  // Only the low 16 bits reach the locale: 0x00010407 becomes 0x0407.
  ASSERT_TRUE(sgutil::ChangeThreadLocale(0x00010407));  // German, phone-book sort
  const sgutil::TMngPointer<CLocale> locale = CLocale::GetDefault();
  EXPECT_EQ(locale->GetLCID(), 0x0407u);
  EXPECT_EQ(locale->GetLanguage(), u"de");
  EXPECT_EQ(locale->GetCountry(), u"DE");
  EXPECT_EQ(locale->GetCodePage(), 1252u);
  EXPECT_EQ(CLocale::GetDefault().Get(), locale.Get()) << "made once";
}

TEST_F(DefaultLocaleTest, SetDefaultDecidesTheDefaultWindowStyle) {
  CLocale::SetDefault(sgutil::TMngPointer<CLocale>(new CLocale(1256, 0x0401)));
  EXPECT_EQ(CComponentOrientation::GetDefaultWindowExStyle(), 0x402000u);
  EXPECT_FALSE(CComponentOrientation::GetOrientation(CLocale::GetDefault())->IsLeftToRight());
  CLocale::SetDefault(sgutil::TMngPointer<CLocale>(new CLocale(1252, 0x0409)));
  EXPECT_EQ(CComponentOrientation::GetDefaultWindowExStyle(), 0u);
  EXPECT_TRUE(CComponentOrientation::GetOrientation(CLocale::GetDefault())->IsLeftToRight());
  // No locale at all counts as left to right.
  EXPECT_TRUE(CComponentOrientation::GetOrientation({})->IsLeftToRight());
}

}  // namespace locale_test
}  // namespace appframework::ext
