/*
 * Runs tables of texts through the functions that read clip times and video queries, and checks
 * the strings built for opening documents. These are plain calls on values that need no window or
 * session, so a new case is just another row.
 */
#include "urectls/mediaparameters.h"

#include <gtest/gtest.h>

namespace urectls {
namespace {

TEST(MediaParametersTest, ClipTimesTakeAnyFractionOfUpToSevenDigits) {
  // Times count units of 100 nanoseconds, 10,000,000 to the second, so seven fraction digits are
  // the finest that fit and an eighth is refused. A short fraction is filled on the right: .5 is
  // 5,000,000. For 1:02:03.456, 3,723.456 seconds give 37,234,560,000. The eleven-digit hour count
  // would overflow 64 bits and yields nullopt.
  const struct {
    const char16_t* text;
    std::optional<int64_t> expected;
  } rows[] = {
      {u"0:00:01.000", 10'000'000},
      {u"0:00:03", 30'000'000},
      {u"0:00:01.5", 15'000'000},
      {u"0:00:03.5", 35'000'000},
      {u"1:02:03.456", 37'234'560'000},
      {u"0:00:00.0000001", 1},
      {u"99999999:59:59.9999999", 99'999'999LL * 36'000'000'000 + 59 * 600'000'000LL + 599'999'999},
      {u"99999999999:00:00", std::nullopt},
      {u"0:00:03.12345678", std::nullopt},
      {u"0:60:00", std::nullopt},
      {u"0:00:60", std::nullopt},
      {u"0:00:03.", std::nullopt},
      {u"0:00", std::nullopt},
      {u"::", std::nullopt},
      {u"0:00:0x", std::nullopt},
      {u"-1:00:00", std::nullopt},
      {u"", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(
        std::string(std::u16string_view(row.text).begin(), std::u16string_view(row.text).end()));
    EXPECT_EQ(ParseClipTime(row.text), row.expected);
  }
}

TEST(MediaParametersTest, VideoQueriesReadTheirPairsWithoutRegardToCase) {
  // The expected values are format, start time, duration, start frame and frame count, with -1 for
  // a missing one. A pair counts only when both halves are valid, so a good start with a bad
  // duration loses both. An absent or empty format reads as kSegmentFrame.
  const struct {
    const char16_t* location;
    SVideoQuery expected;
  } rows[] = {
      {u"file:///m/clip.mp4?SegmentFormat=time&StartTime=0:00:01.000&Duration=0:00:02.000",
       {kSegmentTime, 10'000'000, 20'000'000, -1, -1}},
      {u"file:///m/clip.mp4?segmentformat=TIME&duration=0:00:03&starttime=0:00:01.5",
       {kSegmentTime, 15'000'000, 30'000'000, -1, -1}},
      {u"file:///m/clip.mp4?SegmentFormat=frame&StartFrame=25&Frames=50",
       {kSegmentFrame, -1, -1, 25, 50}},
      {u"file:///m/clip.mp4?SegmentFormat=sample", {kSegmentSample, -1, -1, -1, -1}},
      // Start without duration, a bad time, a frame count past 31 bits: missing.
      {u"file:///m/clip.mp4?SegmentFormat=time&StartTime=0:00:01.000",
       {kSegmentTime, -1, -1, -1, -1}},
      {u"file:///m/clip.mp4?StartTime=0:00:01&Duration=2s", {kSegmentFrame, -1, -1, -1, -1}},
      {u"file:///m/clip.mp4?StartFrame=1&Frames=2147483648", {kSegmentFrame, -1, -1, -1, -1}},
      {u"file:///m/clip.mp4?&&=&x&SegmentFormat=", {kSegmentFrame, -1, -1, -1, -1}},
      {u"file:///m/clip.mp4", {}},
  };
  for (const auto& row : rows) {
    const SVideoQuery query = ParseVideoQuery(row.location);
    EXPECT_EQ(query, row.expected) << std::string(std::u16string_view(row.location).begin(),
                                                  std::u16string_view(row.location).end());
  }
}

TEST(MediaParametersTest, DocumentParametersAndFileUrlsAreEscaped) {
  // Page 0 means no page was given: it becomes page=1 alone but is left out beside a destination.
  EXPECT_EQ(DocumentOpenParameters(0, u""), u"page=1");
  EXPECT_EQ(DocumentOpenParameters(2, u""), u"page=2");
  EXPECT_EQ(DocumentOpenParameters(0, u"d2"), u"nameddest=d2");
  EXPECT_EQ(DocumentOpenParameters(3, u"d2"), u"nameddest=d2&page=3");
  // A destination of its own parameters stays one destination.
  EXPECT_EQ(DocumentOpenParameters(0, u"x&page=9"), u"nameddest=x%26page%3D9");
  // Unescaped, the # in the path would start the fragment early, and the & in the destination
  // would begin a new parameter.
  EXPECT_EQ(DocumentFileUrl(u"/tmp/a#b %.pdf", false, 0, u"x&page=9"),
            u"file:///tmp/a%23b%20%25.pdf#toolbar=0&navpanes=0&nameddest=x%26page%3D9");
  // The letter U+00E9 is escaped as its two UTF-8 bytes, C3 and A9; the flag switches toolbar and
  // navpanes together.
  EXPECT_EQ(DocumentFileUrl(u"/d/\u00e9.pdf", true, 4, u""),
            u"file:///d/%C3%A9.pdf#toolbar=1&navpanes=1&page=4");
}

}  // namespace
}  // namespace urectls
