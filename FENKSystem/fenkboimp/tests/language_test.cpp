// Language objects as the languages loader fills them.

#include "fenkboimp/languages/language.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fenkboimp/languageexceptions.h"
#include "sgutil/sessions/sessionmanager.h"

namespace {

using fenk::CLanguage;
using testing::HasSubstr;

// Gets the session by name from the process-wide manager, since a language can be built only with
// a session.
sgutil::CSession* TestSession() {
  return sgutil::CSessionManager::GetInstance().GetSession(u"fenkboimp language tests");
}

TEST(Language, StartsWithoutScriptGuidOrFlags) {
  const CLanguage language(7, TestSession());
  EXPECT_EQ(language.GetIndex(), 7);
  // Minus one marks a language without a script, which keeps it apart from script numbers such as
  // 9.
  EXPECT_EQ(language.GetScript(), -1);
  EXPECT_EQ(language.GetGuid(), sgutil::CUuid());
  EXPECT_FALSE(language.IsSignLanguage());
  EXPECT_FALSE(language.IsDeprecated());
  EXPECT_FALSE(language.HasFullFenkSupport());
  EXPECT_EQ(language.GetSymbol(), u"");
  EXPECT_EQ(language.GetFENKSymbol(), fenk::CFENKString());
}

TEST(Language, KeepsWhatTheLoaderSets) {
  CLanguage language(3, TestSession());
  const sgutil::CUuid guid(u"0F8FAD5B-D9CB-469F-A165-70867728950E");
  language.SetGuid(guid);
  language.SetScript(9);
  language.SetSymbol(u"E");
  // The internal and the vernacular name are equal on purpose, as their FENK forms are compared
  // with each other below; the display name differs to show that the fields are kept apart.
  language.SetInternalName(u"English");
  language.SetDisplayName(u"English UK");
  language.SetVernacularName(u"English");
  language.SetISOLanguageName(u"English");
  language.SetISO639_1Code(u"en");
  language.SetISO639_3Code(u"eng");
  language.SetSignLanguage(true);
  language.SetDeprecated(true);
  language.SetFullFenkSupport(true);

  // Reading goes through the const interface, so the getters offered to users of a language must
  // return what the setters of the concrete class stored.
  const fenk::ILanguage& read = language;
  EXPECT_EQ(read.GetGuid(), guid);
  EXPECT_EQ(read.GetScript(), 9);
  EXPECT_EQ(read.GetSymbol(), u"E");
  EXPECT_EQ(read.GetInternalName(), u"English");
  EXPECT_EQ(read.GetDisplayName(), u"English UK");
  EXPECT_EQ(read.GetVernacularName(), u"English");
  EXPECT_EQ(read.GetISOLanguageName(), u"English");
  EXPECT_EQ(read.GetISO639_1Code(), u"en");
  EXPECT_EQ(read.GetISO639_3Code(), u"eng");
  EXPECT_TRUE(read.IsSignLanguage());
  EXPECT_TRUE(read.IsDeprecated());
  EXPECT_TRUE(read.HasFullFenkSupport());
  // The Latin letter codes: E is 0x0804, a lower-case letter 0x081A + n.
  EXPECT_EQ(read.GetFENKSymbol(), fenk::CFENKString{0x0804});
  // No FENK name was set: these codes are derived from the Unicode names. With a as 0, n is 13 and
  // gives 0x081A + 13 = 0x0827, and g is 6 and gives 0x0820.
  EXPECT_EQ(read.GetFENKInternalName(),
            (fenk::CFENKString{0x0804, 0x0827, 0x0820, 0x0825, 0x0822, 0x082C, 0x0821}));
  // "English UK" has ten characters with the space, and each becomes one code.
  EXPECT_EQ(read.GetFENKDisplayName().size(), 10u);
  EXPECT_EQ(read.GetFENKVernacularName(), read.GetFENKInternalName());
}

TEST(LanguageExceptions, ComposeTheirTexts) {
  // Takes the common base by reference, so one helper serves the different exception types without
  // slicing them. The text is copied out of the temporary exception.
  const auto text = [](const sgutil::CException& exception) {
    return std::string(exception.what());
  };
  // The largest 16-bit index must be printed as 65535 and not as -1, and the next check shows that
  // 0 is printed like other numbers.
  EXPECT_THAT(text(fenk::CLanguageIndexInvalidException(fenk::LanguageIndexInvalidMessage(65535),
                                                        u"languagesinfo", 1)),
              HasSubstr("Invalid language index '65535' used."));
  EXPECT_THAT(text(fenk::CLanguageIndexInvalidException(fenk::LanguageIndexInvalidMessage(0),
                                                        u"languagesinfo", 1)),
              HasSubstr("Invalid language index '0' used."));
  // An empty name still appears between its quotes, so the message keeps its form.
  EXPECT_THAT(text(fenk::CEnvironmentNameInvalidException(fenk::EnvironmentNameInvalidMessage(u""),
                                                          u"x", 1)),
              HasSubstr("Invalid environment name '' used."));
  // A quote within the name is passed on without escaping.
  EXPECT_THAT(
      text(fenk::CTokenFormatInvalidException(fenk::TokenFormatInvalidMessage(u"a'b"), u"x", 1)),
      HasSubstr("Invalid token format 'a'b' used."));
  EXPECT_THAT(
      text(fenk::CLanguageTokenInvalidException(fenk::LanguageTokenInvalidMessage(u"E-"), u"x", 1)),
      HasSubstr("Invalid language token 'E-' used."));
  // This type and the next two bring a fixed sentence of their own, while those above get a
  // message composed beforehand by a function.
  EXPECT_THAT(text(fenk::CInvalidLanguageIndexException(u"languagesinfo", 1)),
              HasSubstr("An attempt was made to find a language index that does not exist."));
  EXPECT_THAT(text(fenk::CLanguageSymbolNotFoundException(u"languagesinfo", 1)),
              HasSubstr("An attempt was made to find an invalid language symbol."));
  EXPECT_THAT(text(fenk::CBibleBookInvalidNumberException(u"x", 1)),
              HasSubstr("An invalid Bible book number was specified."));
  // Every one is a logic exception.
  EXPECT_THROW(throw fenk::CInvalidScriptException(u"Script number is invalid.", u"x", 1),
               sgutil::CLogicException);
}

}  // namespace
