#include "fenkbase/system/fenkconfigurationfileparser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fenksystem/conversionsystem.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/keywordfiles.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/streams/memstream.h"

namespace {

using fenkunit::LatinCodes;
using testing::ElementsAre;

constexpr char16_t kEnd = 0xFB68;
constexpr char16_t kCommentStart = 0xFB50;
constexpr char16_t kCommentEnd = 0xFB51;
constexpr char16_t kNumber = 0xFB76;

std::u16string L(const char* ascii) { return LatinCodes(ascii); }

// Latin codes back as ASCII, any other code as <hex>.
std::string Ascii(const std::u16string& codes) {
  std::string text;
  for (const char16_t code : codes) {
    bool found = false;
    for (int c = 32; c < 127 && !found; ++c) {
      const std::u16string latin = LatinCodes(std::string(1, static_cast<char>(c)));
      if (latin.size() == 1 && latin[0] == code) {
        text += static_cast<char>(c);
        found = true;
      }
    }
    if (!found) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%04X>", static_cast<unsigned>(code));
      text += hex;
    }
  }
  return text;
}

// Records every call as a line of text; stops on the paragraph number given.
class CRecorder : public fenk::IFENKKeywordProcessor, public fenk::IFENKLineProcessor {
 public:
  bool ProcessKeyword(uint32_t keywordNumber, int32_t number, const fenk::CFENKString& keyword,
                      const fenk::CFENKString& value) override {
    calls.push_back("K" + std::to_string(keywordNumber) + " " + std::to_string(number) + " " +
                    Ascii(keyword) + " [" + Ascii(value) + "]");
    return calls.size() != stopAt;
  }
  bool ProcessUnknownParagraph(const fenk::CFENKString& paragraph) override {
    calls.push_back("U [" + Ascii(paragraph) + "]");
    return calls.size() != stopAt;
  }
  void EndOfFile() override { calls.push_back("EOF"); }

  std::vector<std::string> calls;
  std::size_t stopAt = 0;
};

std::string CodeBytes(const std::u16string& text) {
  std::string bytes;
  for (const char16_t code : text) {
    bytes += static_cast<char>(code & 0xFF);
    bytes += static_cast<char>(code >> 8);
  }
  return bytes;
}

// The calls that parsing the text makes.
std::vector<std::string> ParseText(const std::u16string& text,
                                   const std::vector<std::u16string>& keywords,
                                   bool acceptUnknown = true, std::size_t stopAt = 0) {
  const std::string bytes = CodeBytes(text);
  sgutil::TMemStream<char> stream;
  stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  CRecorder recorder;
  recorder.stopAt = stopAt;
  const std::vector<fenk::CFENKString> list(keywords.begin(), keywords.end());
  fenk::ParseConfigurationFile(stream, recorder, list, recorder, acceptUnknown);
  return recorder.calls;
}

class ConfigurationFileParserTest : public testing::Test {
 protected:
  static std::vector<std::string> Parse(const std::u16string& text,
                                        const std::vector<std::u16string>& keywords,
                                        bool acceptUnknown = true, std::size_t stopAt = 0) {
    return ParseText(text, keywords, acceptUnknown, stopAt);
  }

  fenksystem::CStandardFENKSystem standard;
};

TEST_F(ConfigurationFileParserTest, HandsEveryParagraphToItsProcessor) {
  const std::vector<std::u16string> keywords{L("NAME"), L("NAMES"), L("ITEM") + kNumber + L(":")};
  struct {
    const char* name;
    std::u16string text;
    std::vector<std::string> calls;
  } const cases[] = {
      {"empty stream", u"", {"EOF", "EOF"}},
      {"terminated paragraphs",
       L("A") + kEnd + L("NAME B") + kEnd,
       {"U [A]", "K0 0 NAME [B]", "EOF", "EOF"}},
      {"an unterminated last paragraph", L("A") + kEnd + L("B"), {"U [A]", "U [B]", "EOF", "EOF"}},
      {"every paragraph end",
       L("A") + u'\xFB6A' + L("B") + u'\xFB93' + L("C") + kEnd,
       {"U [A]", "U [B]", "U [C]", "EOF", "EOF"}},
      {"the first keyword of the list wins",
       L("NAMES x") + kEnd,
       {"K0 0 NAME [S x]", "EOF", "EOF"}},
      {"spaces around the keyword",
       L("   NAME    value  ") + kEnd,
       {"K0 0 NAME [value  ]", "EOF", "EOF"}},
      {"a keyword alone",
       L("NAME  ") + kEnd + L("NAME") + kEnd,
       {"K0 0 NAME []", "K0 0 NAME []", "EOF", "EOF"}},
      {"a numbered keyword", L("ITEM12: abc") + kEnd, {"K2 12 ITEM<FB76>: [abc]", "EOF", "EOF"}},
      {"a numbered keyword without its suffix",
       L("ITEM12 abc") + kEnd,
       {"U [ITEM12 abc]", "EOF", "EOF"}},
      {"blank paragraphs",
       L("   ") + kEnd + kEnd + L("NAME x") + kEnd,
       {"K0 0 NAME [x]", "EOF", "EOF"}},
      {"a value cut at code 0",
       L("NAME ab") + u'\0' + L("cd") + kEnd,
       {"K0 0 NAME [ab]", "EOF", "EOF"}},
      {"leading spaces of an unknown paragraph",
       L("  other") + kEnd,
       {"U [  other]", "EOF", "EOF"}},
      {"a comment across paragraph ends",
       L("NAME a") + kCommentStart + L("x") + kEnd + L("y") + kEnd + kCommentEnd + L("b") + kEnd,
       {"K0 0 NAME [ab]", "EOF", "EOF"}},
      {"a comment right after another is text",
       L("A") + kCommentStart + kCommentEnd + kCommentStart + L("B") + kEnd,
       {"U [A<FB50>B]", "EOF", "EOF"}},
      {"a comment that closes the stream",
       L("A") + kCommentStart + L("x") + kCommentEnd,
       {"U [A]", "EOF", "EOF"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Parse(c.text, keywords), c.calls);
  }
}

TEST_F(ConfigurationFileParserTest, IgnoresALastLoneByte) {
  std::string bytes = CodeBytes(L("A") + kEnd) + 'x';
  sgutil::TMemStream<char> stream;
  stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  CRecorder recorder;
  fenk::ParseConfigurationFile(stream, recorder, {}, recorder);
  EXPECT_THAT(recorder.calls, ElementsAre("U [A]", "EOF", "EOF"));
}

TEST_F(ConfigurationFileParserTest, AProcessorMayStopTheParse) {
  const std::u16string text = L("A") + kEnd + L("NAME b") + kEnd + L("C") + kEnd;
  EXPECT_THAT(Parse(text, {L("NAME")}, true, 1), ElementsAre("U [A]", "EOF", "EOF"));
  EXPECT_THAT(Parse(text, {L("NAME")}, true, 2),
              ElementsAre("U [A]", "K0 0 NAME [b]", "EOF", "EOF"));
}

TEST_F(ConfigurationFileParserTest, RefusesUnknownParagraphsWhenAsked) {
  // Without conversion tables the paragraph's codes stand in the message.
  const std::u16string text = L("  ") + kEnd + L("NAME a") + kEnd + L("Ab") + kEnd;
  EXPECT_THAT([&] { Parse(text, {L("NAME")}, false); },
              testing::ThrowsMessage<fenk::CFENKConfigurationFileInvalidFormat>(testing::HasSubstr(
                  "Keyword missing in paragraph 3 which has the text: <800><81b>")));
  EXPECT_THAT(Parse(L("NAME a") + kEnd + L("  ") + kEnd, {L("NAME")}, false),
              ElementsAre("K0 0 NAME [a]", "EOF", "EOF"));
}

// With the session's conversion tables the message gives the paragraph's
// text.
TEST(ConfigurationFileParser, NamesAnUnknownParagraphByItsText) {
  fenksystem::CConversionFENKSystem conversion;
  EXPECT_THAT([&] { ParseText(L("Abc a") + kEnd, {L("NAME")}, false); },
              testing::ThrowsMessage<fenk::CFENKConfigurationFileInvalidFormat>(
                  testing::HasSubstr("Keyword missing in paragraph 1 which has the text: Abc a")));
}

TEST_F(ConfigurationFileParserTest, AnUnclosedCommentIsAFormatError) {
  for (const std::u16string& text :
       {L("A") + kCommentStart, L("A") + kCommentStart + L("never closed") + kEnd + L("B"),
        std::u16string(40, u'\x0801') + kCommentStart + std::u16string(100, u'\x0802')}) {
    EXPECT_THROW(Parse(text, {}), fenk::CFENKConfigurationFileInvalidFormat);
  }
}

// A comment end is searched in blocks: one that straddles a block's end,
// or stands at an odd byte position, must be found or passed correctly.
TEST_F(ConfigurationFileParserTest, FindsTheCommentEndInEveryBlockPosition) {
  for (std::size_t inside = 0; inside < 70; ++inside) {
    SCOPED_TRACE(inside);
    const std::u16string text =
        L("A") + kCommentStart + std::u16string(inside, u'\x0801') + kCommentEnd + L("B") + kEnd;
    EXPECT_THAT(Parse(text, {}), ElementsAre("U [AB]", "EOF", "EOF"));
  }
}

}  // namespace
