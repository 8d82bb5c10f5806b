/*
 * Checks the translation between language indexes and the tokens that an environment uses for
 * them, sorted by token format. A test writes LANGUAGESENVIRONMENT.XML through the fixture and
 * then constructs the converter, which reads the file and resolves the links between environments
 * at that moment, so the write has to come first. The tests cover the lookups and their distinct
 * errors, inheritance along "modifies", elements that are skipped, files that are refused and the
 * absence of the file.
 */
#include "fenkboimp/languages/environmentlanguageconverter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fenkboimp/languageexceptions.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "platform/system/utf.h"

namespace {

using fenkunit::SEnvironment;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;
using testing::UnorderedElementsAre;

class EnvironmentLanguageConverterTest : public testing::Test {
 protected:
  void Write(const std::vector<SEnvironment>& environments, std::string_view version = "1.0") {
    standard.Unit().WriteSystemFile(u"LANGUAGESENVIRONMENT.XML",
                                    fenkunit::LanguagesEnvironmentXml(environments, version));
  }
  fenk::CEnvironmentLanguageConverter Load() {
    return fenk::CEnvironmentLanguageConverter(standard.System().GetSession());
  }
  // Starts with a stale value in the vector, so the result is right only if the converter replaces
  // the content instead of appending to it. The returned count must agree with the size of the
  // vector.
  static std::vector<uint16_t> Indexes(const fenk::CEnvironmentLanguageConverter& converter,
                                       const char16_t* environment, const char16_t* format) {
    std::vector<uint16_t> indexes{999};
    const uint32_t count = converter.GetLanguageIndexes(environment, format, indexes);
    EXPECT_EQ(count, indexes.size());
    return indexes;
  }

  fenksystem::CStandardFENKSystem standard;
};

TEST_F(EnvironmentLanguageConverterTest, TranslatesBetweenTokensAndLanguages) {
  // An environment is given as its name, the name of the environment it modifies (empty for none)
  // and its token formats, each with pairs of language index and token.
  Write({{u"Platform",
          {},
          {{u"ISO", {{0, u"en"}, {1, u"de"}, {250, u"tr"}}}, {u"Locale", {{0, u"en-US"}}}}}});
  const fenk::CEnvironmentLanguageConverter converter = Load();
  EXPECT_EQ(converter.GetEnvironmentCount(), 1u);
  EXPECT_EQ(converter.GetEnvironmentName(0), u"Platform");
  EXPECT_TRUE(converter.HasEnvironment(u"Platform"));
  // Environment names are compared with regard to case.
  EXPECT_FALSE(converter.HasEnvironment(u"platform"));
  EXPECT_TRUE(converter.HasTokenFormat(u"Platform", u"Locale"));
  EXPECT_FALSE(converter.HasTokenFormat(u"Platform", u"Other"));
  // Asking whether something exists gives false for an unknown environment, where the counting and
  // translating calls throw.
  EXPECT_FALSE(converter.HasTokenFormat(u"Other", u"ISO"));
  EXPECT_EQ(converter.GetTokenFormatCount(u"Platform"), 2u);
  EXPECT_EQ(converter.GetLanguageToken(250, u"Platform", u"ISO"), u"tr");
  EXPECT_EQ(converter.GetTokenLanguageCount(u"de", u"Platform", u"ISO"), 1u);
  EXPECT_EQ(converter.GetTokenLanguage(u"de", u"Platform", u"ISO", 0), 1);
  // An unknown token has a count of 0 here, but asking for its language throws, so a caller can
  // use the count as a test beforehand.
  EXPECT_EQ(converter.GetTokenLanguageCount(u"xx", u"Platform", u"ISO"), 0u);
  std::vector<std::u16string> tokens{u"stale"};
  EXPECT_EQ(converter.GetTokens(u"Platform", u"ISO", tokens), 3u);
  // The order of the tokens is left open, whereas the indexes on the next line are expected in
  // exactly the order shown.
  EXPECT_THAT(tokens, UnorderedElementsAre(u"en", u"de", u"tr"));
  EXPECT_THAT(Indexes(converter, u"Platform", u"ISO"), ElementsAre(0, 1, 250));
}

TEST_F(EnvironmentLanguageConverterTest, ReportsUnknownNamesTokensAndIndexes) {
  // Language 3 has an empty token, which counts as no token: translating it throws and the list of
  // indexes leaves it out.
  Write({{u"Platform", {}, {{u"ISO", {{0, u"en"}, {3, u""}}}}}});
  const fenk::CEnvironmentLanguageConverter converter = Load();
  EXPECT_THAT([&] { converter.GetTokenFormatCount(u"Nowhere"); },
              ThrowsMessage<fenk::CEnvironmentNameInvalidException>(
                  HasSubstr("Invalid environment name 'Nowhere' used.")));
  EXPECT_THAT([&] { converter.GetLanguageToken(0, u"Platform", u"Locale"); },
              ThrowsMessage<fenk::CTokenFormatInvalidException>(
                  HasSubstr("Invalid token format 'Locale' used.")));
  // Index 1 does not occur in the file, 3 has the empty token and 9999 is far beyond the others;
  // they fail alike.
  for (const uint16_t language : {1, 3, 9999}) {
    EXPECT_THAT([&] { converter.GetLanguageToken(language, u"Platform", u"ISO"); },
                ThrowsMessage<fenk::CLanguageIndexInvalidException>(
                    HasSubstr("Invalid language index '" + std::to_string(language) + "' used.")));
  }
  EXPECT_THAT([&] { converter.GetTokenLanguage(u"fr", u"Platform", u"ISO", 0); },
              ThrowsMessage<fenk::CLanguageTokenInvalidException>(
                  HasSubstr("Invalid language token 'fr' used.")));
  // The token is known here and the position is too large, as "en" has one language and 1 would be
  // the second. That is a plain range error and not an invalid token.
  EXPECT_THROW(converter.GetTokenLanguage(u"en", u"Platform", u"ISO", 1), std::out_of_range);
  EXPECT_THROW(converter.GetEnvironmentName(1), std::out_of_range);
  EXPECT_THAT(Indexes(converter, u"Platform", u"ISO"), ElementsAre(0));
}

TEST_F(EnvironmentLanguageConverterTest, AModifyingEnvironmentInheritsWhatItLacks) {
  // A modifies B and B modifies C. A lookup takes the nearest token for the pair of format and
  // language: in A's ISO format language 0 is A's own, 1 comes from B although C has one too, and
  // 5 comes from C. Inheritance therefore works for single languages and not just for whole
  // formats.
  Write(
      {{u"A", u"B", {{u"ISO", {{0, u"a-en"}}}}},
       {u"B", u"C", {{u"ISO", {{1, u"b-de"}}}, {u"Locale", {{0, u"b-en-US"}}}}},
       {u"C", {}, {{u"ISO", {{0, u"c-en"}, {1, u"c-de"}, {5, u"c-hy"}}}, {u"Web", {{7, u"ja"}}}}}});
  const fenk::CEnvironmentLanguageConverter converter = Load();
  EXPECT_EQ(converter.GetEnvironmentCount(), 3u);
  EXPECT_EQ(converter.GetLanguageToken(0, u"A", u"ISO"), u"a-en");
  EXPECT_EQ(converter.GetLanguageToken(1, u"A", u"ISO"), u"b-de");
  EXPECT_EQ(converter.GetLanguageToken(5, u"A", u"ISO"), u"c-hy");
  EXPECT_EQ(converter.GetLanguageToken(0, u"A", u"Locale"), u"b-en-US");
  EXPECT_EQ(converter.GetLanguageToken(7, u"A", u"Web"), u"ja");
  EXPECT_EQ(converter.GetLanguageToken(0, u"B", u"ISO"), u"c-en");
  // ISO is A's own format, Locale comes from B and Web from C by way of B.
  EXPECT_EQ(converter.GetTokenFormatCount(u"A"), 3u);
  // C keeps its own.
  EXPECT_EQ(converter.GetLanguageToken(1, u"C", u"ISO"), u"c-de");
  // Inheritance runs one way: C is modified by B but gets nothing from it.
  EXPECT_FALSE(converter.HasTokenFormat(u"C", u"Locale"));
}

TEST_F(EnvironmentLanguageConverterTest, AnEnvironmentWithoutTokensPassesItsInheritanceOn) {
  // B has no tokens and is not listed as an environment, yet its link to C must survive. A has no
  // token for language 1 and finds "c" through B.
  Write({{u"A", u"B", {{u"ISO", {{0, u"a"}}}}}, {u"B", u"C"}, {u"C", {}, {{u"ISO", {{1, u"c"}}}}}});
  const fenk::CEnvironmentLanguageConverter converter = Load();
  EXPECT_FALSE(converter.HasEnvironment(u"B"));
  EXPECT_EQ(converter.GetLanguageToken(1, u"A", u"ISO"), u"c");
}

TEST_F(EnvironmentLanguageConverterTest, ALaterTokenMovesItsLanguage) {
  // Two elements with the same name fill one environment. Language 2 first joins language 0 under
  // "en" and then gets "en-x", so it must leave the list of "en", whose count drops from 2 to 1.
  Write({{u"P", {}, {{u"ISO", {{0, u"en"}, {2, u"en"}}}}}, {u"P", {}, {{u"ISO", {{2, u"en-x"}}}}}});
  const fenk::CEnvironmentLanguageConverter converter = Load();
  EXPECT_EQ(converter.GetEnvironmentCount(), 1u);
  EXPECT_EQ(converter.GetTokenLanguageCount(u"en", u"P", u"ISO"), 1u);
  EXPECT_EQ(converter.GetLanguageToken(2, u"P", u"ISO"), u"en-x");

  // Without the second element both languages stay under "en", which shows that the count of 1
  // above came from the move. One token may belong to several languages.
  Write({{u"P", {}, {{u"ISO", {{0, u"en"}, {2, u"en"}}}}}});
  EXPECT_EQ(Load().GetTokenLanguageCount(u"en", u"P", u"ISO"), 2u);
}

TEST_F(EnvironmentLanguageConverterTest, SkipsElementsWithoutTheirAttribute) {
  // The environment without a name, the token list without a format and the token without an index
  // are skipped, and so is index 65535. Language 4 is what remains. The element called Other is
  // accepted as an environment, so its name attribute matters and not its tag. Environments may
  // also lie below a root element, while in other tests it is the root itself.
  standard.Unit().WriteSystemFile(
      u"LANGUAGESENVIRONMENT.XML",
      "<Root><Environments version=\"1.0\">"
      "<Environment><Tokens tokenFormat=\"ISO\"><Token fenkIndex=\"0\">x</Token></Tokens>"
      "</Environment>"
      "<Other name=\"P\"><Tokens><Token fenkIndex=\"0\">y</Token></Tokens>"
      "<Tokens tokenFormat=\"ISO\"><Token>z</Token><Token fenkIndex=\"65535\">none</Token>"
      "<Token fenkIndex=\"4\">w</Token></Tokens></Other>"
      "</Environments></Root>");
  const fenk::CEnvironmentLanguageConverter converter = Load();
  EXPECT_EQ(converter.GetEnvironmentCount(), 1u);
  EXPECT_EQ(converter.GetTokenFormatCount(u"P"), 1u);
  EXPECT_THAT(Indexes(converter, u"P", u"ISO"), ElementsAre(4));
}

TEST_F(EnvironmentLanguageConverterTest, RefusesMalformedFiles) {
  // The first case is an environment that modifies itself, the second a loop of two: A leads to B
  // and B back to A. Following either chain would not end, so the file is refused while loading.
  struct {
    const char* name;
    std::vector<SEnvironment> environments;
    std::string version;
    const char* message;
  } const cases[] = {
      {"self", {{u"A", u"A", {{u"ISO", {{0, u"a"}}}}}}, "1.0", "creates a cycle"},
      {"pair",
       {{u"A", u"B", {{u"ISO", {{0, u"a"}}}}}, {u"B", u"A", {{u"ISO", {{0, u"b"}}}}}},
       "1.0",
       "creates a cycle"},
      {"version", {}, "2.0", "LANGUAGESENVIRONMENT.XML file is an unsupported version."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.environments, c.version);
    EXPECT_THAT([&] { Load(); }, ThrowsMessage<fenk::CInvalidEnvironmentLanguageFileException>(
                                     HasSubstr(c.message)));
  }
  // Well-formed XML without the Environments element is refused, although an absent file is
  // accepted.
  standard.Unit().WriteSystemFile(u"LANGUAGESENVIRONMENT.XML", "<Other/>");
  EXPECT_THROW(Load(), fenk::CInvalidEnvironmentLanguageFileException);
  // The byte 0xC3 opens a two-byte UTF-8 sequence and 0x28 cannot continue it, so the text is not
  // valid UTF-8 and the XML reader itself fails.
  standard.Unit().WriteSystemFile(u"LANGUAGESENVIRONMENT.XML",
                                  "<Environments version=\"1.0\"><E>\xC3\x28</E></Environments>");
  EXPECT_THAT([&] { Load(); }, ThrowsMessage<fenk::CInvalidEnvironmentLanguageFileException>(
                                   HasSubstr("Invalid LANGUAGESENVIRONMENT.XML file:")));
}

// The file is untrusted: a chain of "modifies" as long as the file allows
// must resolve without exhausting the stack.
TEST_F(EnvironmentLanguageConverterTest, ResolvesAVeryLongChain) {
  // The chain runs from "first" over e0, e1 and so on to e60000, which is 60001 links. One nested
  // call per link would need that many stack frames.
  constexpr int kLength = 60000;
  std::string xml = "<Environments version=\"1.0\">";
  for (int i = 0; i < kLength; ++i) {
    xml += "<E name=\"e" + std::to_string(i) + "\" modifies=\"e" + std::to_string(i + 1) + "\"/>";
  }
  // Only the two ends of the chain have tokens, so "far" must travel the whole way to "first".
  // That element stands last in the file although it is the start of the chain.
  xml += "<E name=\"e" + std::to_string(kLength) +
         "\"><T tokenFormat=\"ISO\"><K fenkIndex=\"1\">far</K></T></E>"
         "<E name=\"first\" modifies=\"e0\"><T tokenFormat=\"ISO\"><K fenkIndex=\"0\">near</K>"
         "</T></E></Environments>";
  standard.Unit().WriteSystemFile(u"LANGUAGESENVIRONMENT.XML", xml);
  const fenk::CEnvironmentLanguageConverter converter = Load();
  EXPECT_EQ(converter.GetLanguageToken(1, u"first", u"ISO"), u"far");
  EXPECT_EQ(converter.GetLanguageToken(0, u"first", u"ISO"), u"near");
}

TEST_F(EnvironmentLanguageConverterTest, WithoutTheFileThereIsNoEnvironment) {
  // Loading without a prior Write gives an empty converter and no exception. Names then fail as
  // unknown, in the same way as in a file that lacks them.
  const fenk::CEnvironmentLanguageConverter converter = Load();
  EXPECT_EQ(converter.GetEnvironmentCount(), 0u);
  EXPECT_FALSE(converter.HasEnvironment(u"Platform"));
  EXPECT_THROW(converter.GetTokenFormatCount(u"Platform"), fenk::CEnvironmentNameInvalidException);
}

}  // namespace
