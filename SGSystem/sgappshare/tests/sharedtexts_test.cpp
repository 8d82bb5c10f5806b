// The print and page setup dialogs speak the language of the program's
// strings: German under a German interface, English otherwise.

#include "sgappshare/sharedtexts.h"

#include <gtest/gtest.h>

#include "sgutil/resources/applicationresources.h"

namespace sgappshare {
namespace sharedtexts_test {

class CResourceLanguage {
 public:
  explicit CResourceLanguage(uint16_t language) : m_before(sgutil::GetResourceLanguage()) {
    sgutil::SetResourceLanguage(language);
  }
  ~CResourceLanguage() { sgutil::SetResourceLanguage(m_before); }

 private:
  uint16_t m_before;
};

TEST(SharedTexts, EveryTextComesInEnglishAndGermanAndFollowsTheInterface) {
  for (uint16_t id = kTextPrint; id <= kTextLandscape; ++id) {
    SCOPED_TRACE(id);
    std::u16string english;
    {
      CResourceLanguage language(sgutil::kLanguageEnglish);
      english = SharedText(static_cast<ESharedText>(id));
    }
    CResourceLanguage language(0x0807);  // Swiss German takes the German texts
    const std::u16string german = SharedText(static_cast<ESharedText>(id));
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(german.empty());
    // "OK" is the same word in both.
    if (id == kTextOk) continue;
    EXPECT_NE(english, german);
  }
  CResourceLanguage german(0x0407);
  EXPECT_EQ(SharedText(kTextPrint), u"Drucken");
  EXPECT_EQ(SharedText(kTextPaperSetup), u"Seite einrichten");
  EXPECT_EQ(SharedText(kTextFirstPageInRange, {u"2", u"14"}),
            u"Die erste Seite muss eine Seite von 2 bis 14 sein.");
  CResourceLanguage english(sgutil::kLanguageEnglish);
  EXPECT_EQ(SharedText(kTextPrint), u"Print");
  EXPECT_EQ(
      SharedText(kTextLastPageAfterFirst, {u"7"}),
      u"The last page must not come before the first page (7), or be empty to print to the end.");
}

}  // namespace sharedtexts_test
}  // namespace sgappshare
