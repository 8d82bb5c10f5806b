/*
 * Checks three things about the research exceptions: the text they carry when thrown without one,
 * that a thrower's own message and line reach the catcher, and by which sgutil base class several
 * of them are caught. The first test runs a table of throwing callables through one loop; the
 * others throw directly.
 */
#include "ure/ureexceptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "testenvironment/messageof.h"

namespace {

using testenvironment::MessageOf;

// The throw is kept as a callable because SG_THROW throws as soon as it runs; the row can then be
// built first and thrown later, inside MessageOf.
struct SFixedText {
  const char* name;
  std::function<void()> throwWithoutMessage;
  std::string text;
};

TEST(ResearchExceptions, ThrownWithoutMessageTheyCarryTheirFixedTextOrNone) {
  const std::vector<SFixedText> rows = {
      {"invalid view item", [] { SG_THROW(ure::CAccessedInvalidViewItemException); },
       "An attempt to access an invalid item in a library view has occurred."},
      {"missing index", [] { SG_THROW(ure::CPublicationMissingDocumentIndexException); },
       "A missing document index object was specified."},
      {"volume index", [] { SG_THROW(ure::CVolumeInvalidIndexException); },
       "An invalid volume index was specified."},
      {"seek", [] { SG_THROW(ure::CResultSetSeekOutOfBoundsException); },
       "An attempt to seek beyond the end of the result set has occurred."},
      {"get", [] { SG_THROW(ure::CResultSetGetOutOfBoundsException); },
       "An attempt to get a field value beyond the end of the result set has occurred."},
      {"field", [] { SG_THROW(ure::CResultSetInvalidFieldException); },
       "An attempt was made to get a field value for a field that does not exist."},
      {"not indexed", [] { SG_THROW(ure::CDocumentIndexDataNotIndexed); }, ""},
      {"out of bounds", [] { SG_THROW(ure::CDocumentIndexElementIndexOutOfBounds); }, ""},
      {"not available", [] { SG_THROW(ure::CPublicationNotAvailableException); }, ""},
      {"not found", [] { SG_THROW(ure::CPublicationNotFoundException); }, ""},
      {"area format", [] { SG_THROW(ure::CDocumentIndexAreaFormatException); }, ""},
      {"configuration", [] { SG_THROW(ure::CResearchConfigurationUnavailableException); }, ""},
      {"collection", [] { SG_THROW(ure::CPublicationCollectionUnavailableException); }, ""},
      {"multimedia", [] { SG_THROW(ure::CMultimediaManagerContainsNoMultimediaException); }, ""},
  };
  for (const SFixedText& row : rows) {
    SCOPED_TRACE(row.name);
    // Asking for the common base lets one loop serve all these types. An empty expected text means
    // that the exception has no words of its own.
    EXPECT_EQ(MessageOf<sgutil::CException>(row.throwWithoutMessage), row.text);
  }
}

TEST(ResearchExceptions, AThrowersMessageReplacesTheFixedText) {
  EXPECT_EQ(MessageOf<ure::CVolumeInvalidIndexException>(
                [] { SG_THROW(ure::CVolumeInvalidIndexException, u"Volume 7 is missing."); }),
            "Volume 7 is missing.");
  // Names the next line, where the SG_THROW stands. Keep the two statements adjacent and the throw
  // on the first line of its statement, or the expected number no longer fits.
  const int32_t line = __LINE__ + 1;
  EXPECT_THAT([] { SG_THROW(ure::CVolumeInvalidIndexException); },
              testing::Throws<ure::CVolumeInvalidIndexException>(
                  testing::Property(&sgutil::CException::GetLine, line)));
}

TEST(ResearchExceptions, TheyAreCaughtByTheirKind) {
  EXPECT_THROW(SG_THROW(ure::CPublicationNotFoundException, u"x"), sgutil::CLogicException);
  EXPECT_THROW(SG_THROW(ure::CPublicationNotAvailableException, u"x"), sgutil::CLogicException);
  EXPECT_THROW(
      SG_THROW(ure::CPublicationCollectionUnavailableException, u"Library is unavailable."),
      sgutil::CResourceException);
  // A handler for logic errors must let an unavailable collection pass, since that counts as a
  // resource failure; this is settled when the test compiles.
  static_assert(
      !std::is_base_of_v<sgutil::CLogicException, ure::CPublicationCollectionUnavailableException>);
  EXPECT_THROW(SG_THROW(ure::CDocumentIndexAreaFormatException, u"x"), sgutil::CFormatException);
}

}  // namespace
