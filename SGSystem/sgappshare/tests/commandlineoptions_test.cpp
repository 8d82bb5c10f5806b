/*
 * Checks how ParseCommandLine sorts arguments into named options with values, a file name and a
 * shell command. Each test hands a list of arguments to Parsed and reads the resulting options
 * object; no test shares state with another.
 */
#include "sgappshare/commandlineoptions.h"

#include <gtest/gtest.h>

namespace sgappshare {
namespace {

// Parses in its constructor, so a test can also use a temporary and read one field of it in a
// single expression.
struct Parsed {
  CCommandLineOptions options;
  explicit Parsed(const std::vector<std::u16string>& arguments) {
    ParseCommandLine(arguments, options);
  }
};

TEST(CommandLineOptionsTest, EmptyCommandLineHasNothing) {
  Parsed parsed({});
  EXPECT_TRUE(parsed.options.GetOptions().empty());
  EXPECT_TRUE(parsed.options.m_strFileName.empty());
  EXPECT_FALSE(parsed.options.HasOption(u"Session"));
  // The starting value shows that a failed GetOption leaves its output alone.
  std::u16string value = u"untouched";
  EXPECT_FALSE(parsed.options.GetOption(u"Session", value));
  EXPECT_EQ(value, u"untouched");
}

TEST(CommandLineOptionsTest, OptionsValuesAndFileName) {
  Parsed parsed({u"/Session", u"Work", u"/Lib", u"MyLib", u"/home/u/x.fav"});
  // The names are stored in upper case whatever the case given. Each switch takes the one argument
  // after it, so the last argument is left over as the file name.
  const CCommandLineOptions::Options expected{{u"LIB", u"MyLib"}, {u"SESSION", u"Work"}};
  EXPECT_EQ(parsed.options.GetOptions(), expected);
  EXPECT_EQ(parsed.options.m_strFileName, u"/home/u/x.fav");
  EXPECT_EQ(parsed.options.m_nShellCommand, CCommandLineInfo::FileOpen);
  EXPECT_TRUE(parsed.options.m_bShowSplash);
}

TEST(CommandLineOptionsTest, Cases) {
  struct Case {
    std::vector<std::u16string> arguments;
    std::u16string name;
    bool present;
    std::u16string value;
    std::u16string fileName;
  };
  // The rows pin down who owns a bare argument. Right after a switch it is that switch's value, so
  // "/Session x.fav" yields no file; otherwise the first one is the file name and later ones are
  // ignored. A switch followed by another switch, or by nothing, has an empty value. When a switch
  // is repeated the last one counts, even if that empties the value.
  const Case cases[] = {
      {{u"/shutdownmsg", u"Closing for the update"},
       u"ShutDownMsg",
       true,
       u"Closing for the update",
       u""},
      {{u"-features", u"a.fenkxml"}, u"FEATURES", true, u"a.fenkxml", u""},
      {{u"/FEATURES", u"a.fenkxml"}, u"features", true, u"a.fenkxml", u""},
      {{u"x.fav", u"/Lib"}, u"Lib", true, u"", u"x.fav"},
      {{u"/Lib", u"/Session", u"Work"}, u"Lib", true, u"", u""},
      {{u"x.fav", u"y.fav"}, u"Lib", false, u"?", u"x.fav"},
      {{u"/Session", u"x.fav"}, u"Session", true, u"x.fav", u""},
      {{u"/Lib", u"A", u"/Lib", u"B"}, u"lib", true, u"B", u""},
      {{u"/Lib", u"A", u"/Lib"}, u"lib", true, u"", u""},
      {{u"/Lib", u"A", u"b.fav", u"c.fav"}, u"Lib", true, u"A", u"b.fav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments.front()) + " " +
                 std::to_string(c.arguments.size()));
    Parsed parsed(c.arguments);
    EXPECT_EQ(parsed.options.HasOption(c.name), c.present);
    // For an absent option the "?" must survive, as the row with two files expects.
    std::u16string value = u"?";
    EXPECT_EQ(parsed.options.GetOption(c.name, value), c.present);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(parsed.options.m_strFileName, c.fileName);
  }
}

TEST(CommandLineOptionsTest, ServerSwitchesSuppressTheSplashScreen) {
  // The two lines also cover both switch signs, the slash and the dash.
  EXPECT_FALSE(Parsed({u"/Embedding"}).options.m_bShowSplash);
  EXPECT_FALSE(Parsed({u"-automation", u"x.fav"}).options.m_bShowSplash);
}

TEST(CommandLineOptionsTest, PrintToFillsPrinterDriverAndPort) {
  // The four arguments after the switch are taken by position: file, printer, driver, port.
  Parsed parsed({u"/pt", u"a.fav", u"Laser", u"drv", u"lpt"});
  EXPECT_EQ(parsed.options.m_nShellCommand, CCommandLineInfo::FilePrintTo);
  EXPECT_EQ(parsed.options.m_strFileName, u"a.fav");
  EXPECT_EQ(parsed.options.m_strPrinterName, u"Laser");
  EXPECT_EQ(parsed.options.m_strDriverName, u"drv");
  EXPECT_EQ(parsed.options.m_strPortName, u"lpt");
}

// The file after a print switch is the file to print, in either order.
TEST(CommandLineOptionsTest, ThePrintSwitchTakesTheFileToPrint) {
  // The second list has the file before the switch and the switch in upper case. In the third, "x"
  // belongs to "/Lib", so the file is still the one after "/p".
  for (const std::vector<std::u16string>& arguments : {std::vector<std::u16string>{u"/p", u"a.fav"},
                                                       {u"a.fav", u"-P"},
                                                       {u"/Lib", u"x", u"/p", u"a.fav"}}) {
    SCOPED_TRACE(testing::PrintToString(arguments.front()));
    Parsed parsed(arguments);
    EXPECT_EQ(parsed.options.m_nShellCommand, CCommandLineInfo::FilePrint);
    EXPECT_EQ(parsed.options.m_strFileName, u"a.fav");
    std::u16string value = u"?";
    // Unlike "/Session", the print switch does not take the argument after it as its value: it is
    // present as an option, but empty.
    EXPECT_TRUE(parsed.options.GetOption(u"p", value));
    EXPECT_EQ(value, u"");
  }
}

}  // namespace
}  // namespace sgappshare
