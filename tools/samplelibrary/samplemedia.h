#pragma once
// The sample library's media, made at build time from what the machine has
// (nothing is downloaded): a chart of the Bible's divisions drawn from SVG,
// whose regions link to a passage of each division; a reading of Psalm 23
// by the speech synthesizer, marked verse by verse; a short clip of the
// media framework's test pattern; a page about the library in HTML and one
// in PDF. They become the library's own multimedia set, which a
// "Multimedia.list" entry names for the library's look-ups too:
//
//   Sample/Sample.mmdb    the library's own set: the chart (picture with
//                         its map), the reading (PCM with a timed segment
//                         per verse), the clip, the HTML page, the PDF
//                         page (the last three as locations of the files
//                         below)
//   Sample/Sample.mmrx    the reading at Psalm 23:1 of each Bible, the
//                         clip in Genesis 1 (the Multimedia command
//                         lists and plays it there; a text shows no mark
//                         for a video), and an icon of the chart at the
//                         first paragraph of the reference works' topic
//                         "BIBLE"
//   Sample/Sample.mmdx    words that find the items
//   Multimedia.list       the library's set for the library, and each
//                         Bible's set for its Bible under the symbol its
//                         publication's manager gives itself
//   Sample/<BIBLE>.mm*    each Bible's own set, when the Bible holds
//                         Genesis 1 whole: the chart over Genesis 1,
//                         the pages at Genesis 1:2 and 1:3, an icon of
//                         the chart at 1:4
//   Sample/Media/         clip.mp4, about.html, about.pdf
//
// A medium the machine cannot make (no synthesizer, no encoder) is left
// out with its item; the others stay.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace samplelibrary {

struct SLibraryContext;

// A region of the chart: its rectangle in picture pixels and the passage
// it leads to.
struct SChartRegion {
  std::string label;
  std::string books;
  uint16_t left = 0;
  uint16_t top = 0;
  uint16_t right = 0;
  uint16_t bottom = 0;
  uint8_t book = 0;
  uint8_t chapter = 0;
  uint8_t firstVerse = 0;
  uint8_t lastVerse = 0;
};
inline constexpr int32_t kChartWidth = 640;
inline constexpr int32_t kChartHeight = 280;
const std::vector<SChartRegion>& ChartRegions();

struct SSampleMedia {
  // A 24-bit BMP of the chart.
  std::string chart;
  // The reading: its PCM format record (18 bytes) and samples, and where
  // each verse starts (100-ns units) with the verse's number.
  std::string readingFormat;
  std::string readingSamples;
  std::vector<std::pair<uint32_t, int64_t>> verseStarts;
  // MP4 (H.264) bytes.
  std::string clip;
  std::string page;
  std::string pdf;
};

// Makes the media; `stage` hears one line for each medium made or left
// out (may be empty).
SSampleMedia MakeSampleMedia(const std::function<void(const std::string&)>& stage);

// The verses of Psalm 23 that the reading speaks.
const std::vector<std::string>& PsalmVerses();

// The topic of the reference works that shows the chart.
inline constexpr char kChartTopic[] = "BIBLE";

// The sets' files by their paths relative to the library folder. `bibles`
// gives the symbol of each Bible publication (the first publications of
// the library), `books` the document ID of each (publication, Bible book)
// that the library holds, `topics` the document ID of the reference works'
// documents by their titles.
std::map<std::string, std::string> MediaSetFiles(
    const SSampleMedia& media, const std::vector<std::string>& bibles,
    const std::map<std::pair<uint32_t, uint32_t>, uint32_t>& books,
    const std::map<std::string, uint32_t>& topics, const SLibraryContext& context);

// A one-page PDF that shows the lines (ASCII) in Helvetica.
std::string OnePagePdf(const std::vector<std::string>& lines);

}  // namespace samplelibrary
