// The program's arguments: which are options, which value each option
// takes, the file to open, and the bounds on outside arguments.

#include "app/startup/applicationcommandline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/utf.h"

namespace {

std::string Canonical(const CApplicationCommandLine& line) {
  std::string text;
  for (const auto& [name, value] : line.GetOptions()) {
    text += platform::ToUtf8(name) + "=" + platform::ToUtf8(value) + ";";
  }
  text += "file=" + platform::ToUtf8(line.m_strFileName);
  return text;
}

TEST(ApplicationCommandLine, OptionsValuesAndTheFileToOpen) {
  const std::u16string tooLong(CApplicationCommandLine::kMaxArgumentLength + 1, u'x');
  const std::u16string longest(CApplicationCommandLine::kMaxArgumentLength, u'y');
  struct SCase {
    std::vector<std::u16string> arguments;
    std::string expected;
  } cases[] = {
      {{}, "file="},
      {{u"-LIB", u"sgx-sglib"}, "LIB=sgx-sglib;file="},
      {{u"/lib", u"a", u"-Lib", u"b"}, "LIB=b;file="},
      {{u"/Session", u"Sample", u"/RsConfig", u"c", u"/AppSettingsName", u"Work"},
       "APPSETTINGSNAME=Work;RSCONFIG=c;SESSION=Sample;file="},
      {{u"/shutdownmsg", u"Hello"}, "SHUTDOWNMSG=Hello;file="},
      // A path with a slash is a file, not an option.
      {{u"/home/u/a.sgfav"}, "file=/home/u/a.sgfav"},
      {{u"-unknown", u"x"}, "file=-unknown"},
      {{u"/Lib", u"sgx", u"/home/u/a.sgfav"}, "LIB=sgx;file=/home/u/a.sgfav"},
      // An option without a value gets the empty value.
      {{u"/Features"}, "FEATURES=;file="},
      {{u"/Features", u"/Lib", u"x"}, "FEATURES=;LIB=x;file="},
      // A value too long is read as empty: the file after it stays the file.
      {{u"/Session", tooLong, u"a.sgfav"}, "SESSION=;file=a.sgfav"},
      {{u"/Features", longest}, "FEATURES=" + platform::ToUtf8(longest) + ";file="},
      {{tooLong, u"b.sgfav"}, "file=b.sgfav"},
      // Standard switches are switches; the print switch takes the plain
      // argument after it as the file to print.
      {{u"/p", u"a.sgfav"}, "P=;file=a.sgfav"},
      {{u"/dde", u"a.sgfav"}, "DDE=a.sgfav;file="},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.expected);
    CApplicationCommandLine line;
    line.Parse(c.arguments);
    EXPECT_EQ(Canonical(line), c.expected);
  }
}

TEST(ApplicationCommandLine, ReadsAtMostItsBoundOfArguments) {
  std::vector<std::u16string> arguments(CApplicationCommandLine::kMaxArguments - 2, u"-embedding");
  arguments.push_back(u"/Lib");
  arguments.push_back(u"kept");
  arguments.push_back(u"/Session");
  arguments.push_back(u"dropped");
  CApplicationCommandLine line;
  line.Parse(arguments);
  std::u16string value;
  EXPECT_TRUE(line.GetOption(u"lib", value));
  EXPECT_EQ(value, u"kept");
  EXPECT_FALSE(line.HasOption(u"Session"));
  EXPECT_EQ(line.GetRefusedCount(), 2u);
}

TEST(ApplicationCommandLine, MainsArgumentsAreBoundedBeforeTheyAreConverted) {
  const std::string huge(5 * CApplicationCommandLine::kMaxArgumentLength, 'a');
  std::vector<const char*> argv = {"quillan", "/Lib", huge.c_str(), "a.sgfav"};
  for (int i = 0; i < 100; ++i) argv.push_back("x");
  const auto arguments =
      CApplicationCommandLine::ArgumentsOfMain(static_cast<int>(argv.size()), argv.data());
  ASSERT_EQ(arguments.size(), CApplicationCommandLine::kMaxArguments + 1);
  EXPECT_GT(arguments[1].size(), CApplicationCommandLine::kMaxArgumentLength);
  CApplicationCommandLine line;
  line.Parse(arguments);
  std::u16string value = u"unset";
  EXPECT_TRUE(line.GetOption(u"Lib", value));
  EXPECT_EQ(value, u"");
  EXPECT_EQ(line.m_strFileName, u"a.sgfav");
}

}  // namespace
