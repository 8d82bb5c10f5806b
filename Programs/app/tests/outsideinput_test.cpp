// The readers of outside input over damaged input, from a fixed seed so
// that every run sees the same cases: every seventh prefix and hundreds of
// byte flips of a valid features file must end in the system's exception
// or a map (never a crash, under the sanitizers), and arguments of any
// bytes stay inside the command line's bounds.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/startup/applicationcommandline.h"
#include "app/startup/featuresconfigurationparser.h"
#include "featuresfile.h"
#include "platform/system/utf.h"
#include "sgutil/core/exception.h"
#include "testenvironment/temporaryfolder.h"

namespace {

TEST(OutsideInput, DamagedFeaturesFilesEndInTheSystemsException) {
  const std::string valid = FeaturesFile(
      u"<FeaturesConfig visible=\"v\"><Feature name=\"readSelectionToAudioFile\" "
      u"available=\"true\">"
      u"<Property name=\"p\" value=\"1\"/></Feature></FeaturesConfig>");
  testenvironment::CTemporaryFolder folder;
  const std::u16string path = folder.Windows("features.fenkxml");
  std::mt19937 random(118);
  const auto parse = [&](const std::string& bytes) {
    folder.Put("features.fenkxml", bytes);
    CFeaturesConfigurationParser::Features features;
    try {
      CFeaturesConfigurationParser::ParseFile(path, features);
    } catch (const sgutil::CException&) {
      // Refused: the case the test is about.
    }
    return features.size();
  };
  EXPECT_EQ(parse(valid), 3u);
  for (std::size_t length = 0; length < valid.size(); length += 7) parse(valid.substr(0, length));
  for (int round = 0; round < 400; ++round) {
    std::string bytes = valid;
    for (int flips = 1 + round % 4; flips > 0; --flips) {
      bytes[random() % bytes.size()] = static_cast<char>(random());
    }
    parse(bytes);
  }
}

TEST(OutsideInput, ArgumentsOfAnyBytesStayInsideTheBounds) {
  std::mt19937 random(1180);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> pieces(1 + random() % 70);
    for (std::string& piece : pieces) {
      const std::size_t length = random() % 3 == 0 ? random() % 9000 : random() % 12;
      for (std::size_t i = 0; i < length; ++i) {
        const char choices[] = {'/', '-', 'L', 'i', 'b', 'x', '\xC3', '\xA4', '\xFF', ' '};
        piece.push_back(random() % 2 == 0 ? choices[random() % sizeof choices]
                                          : static_cast<char>(1 + random() % 255));
      }
    }
    std::vector<const char*> argv = {"quillan"};
    for (const std::string& piece : pieces) argv.push_back(piece.c_str());
    CApplicationCommandLine line;
    line.Parse(
        CApplicationCommandLine::ArgumentsOfMain(static_cast<int>(argv.size()), argv.data()));
    for (const auto& [name, value] : line.GetOptions()) {
      ASSERT_LE(value.size(), CApplicationCommandLine::kMaxArgumentLength);
      ASSERT_TRUE(CApplicationCommandLine::IsOptionName(name)) << platform::ToUtf8(name);
    }
    ASSERT_LE(line.m_strFileName.size(), CApplicationCommandLine::kMaxArgumentLength);
  }
}

}  // namespace
