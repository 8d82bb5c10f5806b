// The features file: its map, its structure errors with their lines, the
// file forms it is read in, and the one switch the application knows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/startup/applicationfeatures.h"
#include "app/startup/featuresconfigurationparser.h"
#include "featuresfile.h"
#include "platform/system/utf.h"
#include "sgutil/core/exception.h"
#include "testenvironment/temporaryfolder.h"
#include "testenvironment/throwsat.h"

namespace {

// Flattens the map into one string, so a single comparison catches a wrong value, a missing key
// and an unexpected extra entry alike. Entries come in the map's own iteration order, and expected
// strings must list them in that order.
std::string Canonical(const CFeaturesConfigurationParser::Features& features) {
  std::string text;
  for (const auto& [key, value] : features)
    text += platform::ToUtf8(key) + "=" + platform::ToUtf8(value) + ";";
  return text;
}

// A feature's "available" value is stored under its bare name, while its properties and visibility
// go under name, dot, property: "x" with level 3 gives "x=1;x.level=3;". The root element has no
// name, so its visibility key begins with the dot.
TEST(FeaturesConfigurationParser, MapsFeaturesPropertiesAndVisibility) {
  struct SCase {
    std::u16string markup;
    std::string expected;
  } cases[] = {
      {u"<FeaturesConfig/>", ""},
      {u"<FeaturesConfig visible=\"no\"><Feature name=\"a\" available=\"true\" "
       u"visible=\"yes\"/></FeaturesConfig>",
       ".visible=no;a=true;a.visible=yes;"},
      {u"<FeaturesConfig><Feature name=\"x\" available=\"1\"><Property name=\"level\" value=\"3\"/>"
       u"</Feature></FeaturesConfig>",
       "x=1;x.level=3;"},
      // Text and comments between the elements are skipped.
      {u"<FeaturesConfig> text <!-- a comment --><Feature name=\"a\" available=\"b\"> more "
       u"</Feature>"
       u"</FeaturesConfig>",
       "a=b;"},
      // The later of two features of one name wins.
      {u"<FeaturesConfig><Feature name=\"a\" available=\"1\"/><Feature name=\"a\" available=\"2\"/>"
       u"</FeaturesConfig>",
       "a=2;"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.expected);
    // A new map for each case keeps entries of an earlier markup out of the comparison.
    CFeaturesConfigurationParser::Features features;
    CFeaturesConfigurationParser::Parse(FeaturesText(c.markup), features);
    EXPECT_EQ(Canonical(features), c.expected);
  }
}

// Each markup is a single line, so the expected numbers are not positions in it; they are matched
// together with the source name "featuresconfigurationparser". A missing name and a missing
// "available" share number 102.
TEST(FeaturesConfigurationParser, StructureErrorsNameTheirLine) {
  struct SCase {
    std::u16string markup;
    int32_t line;
  } cases[] = {
      {u"<Features><Feature name=\"a\" available=\"true\"/></Features>", 62},
      {u"<FeaturesConfig><Feature name=\"a\"/></FeaturesConfig>", 102},
      {u"<FeaturesConfig><Feature available=\"true\"/></FeaturesConfig>", 102},
      {u"<FeaturesConfig><Feature name=\"a\" available=\"1\"><Property "
       u"name=\"p\"/></Feature></FeaturesConfig>",
       150},
      {u"<FeaturesConfig><Feature name=\"a\" available=\"1\"><Other/></Feature></FeaturesConfig>",
       166},
      {u"<FeaturesConfig><Other/></FeaturesConfig>", 174},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.line);
    CFeaturesConfigurationParser::Features features;
    // The call is wrapped in a lambda so that the matcher runs it and can examine the exception.
    EXPECT_THAT(
        [&] { CFeaturesConfigurationParser::Parse(FeaturesText(c.markup), features); },
        testenvironment::ThrowsAt<sgutil::CException>(u"featuresconfigurationparser", c.line));
  }
}

TEST(FeaturesConfigurationParser, ReadsTheFileInBothForms) {
  testenvironment::CTemporaryFolder folder;
  const std::u16string markup =
      u"<FeaturesConfig><Feature name=\"readSelectionToAudioFile\" "
      u"available=\"true\"/></FeaturesConfig>";
  // Both forms carry the same markup and differ only in the codes that open and close it, so both
  // must give the same map.
  for (const bool documentForm : {false, true}) {
    SCOPED_TRACE(documentForm);
    folder.Put("sgluser.fenkxml", FeaturesFile(markup, documentForm));
    CFeaturesConfigurationParser::Features features;
    CFeaturesConfigurationParser::ParseFile(folder.Windows("sgluser.fenkxml"), features);
    EXPECT_EQ(Canonical(features), "readSelectionToAudioFile=true;");
  }
  // Not a FENK document at all.
  folder.Put("plain.fenkxml", "<FeaturesConfig/>\n");
  CFeaturesConfigurationParser::Features features;
  // The same root element parses to an empty map in the first test, so what is rejected here is
  // the file's form, not its markup.
  EXPECT_THROW(CFeaturesConfigurationParser::ParseFile(folder.Windows("plain.fenkxml"), features),
               sgutil::CException);
}

// The comparison is exact and case-sensitive: "TRUE", "1" and an empty value all leave the switch
// off.
TEST(ApplicationFeatures, OnlyTrueSwitchesReadingIntoAFileOn) {
  struct SCase {
    const char16_t* value;
    bool on;
  } cases[] = {{u"true", true}, {u"TRUE", false}, {u"1", false}, {u"", false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.value));
    CApplicationFeatures& features = CApplicationFeatures::GetInstance();
    // The instance is shared by all cases, so the "true" of the first must not carry over into the
    // next.
    features.ResetForTest();
    features.Apply({{u"readSelectionToAudioFile", c.value}});
    EXPECT_EQ(features.IsReadSelectionToAudioFile(), c.on);
  }
  // The singleton outlives this test; later tests in the process should not inherit its last
  // state.
  CApplicationFeatures::GetInstance().ResetForTest();
}

}  // namespace
