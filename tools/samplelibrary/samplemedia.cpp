/*
 * Makes the sample library's media on the machine it runs on and packs them into multimedia sets.
 * MakeSampleMedia gathers a chart, a spoken psalm, a video clip, a web page and a PDF page into
 * one structure; a chart, reading or clip that cannot be made stays empty and is reported through
 * the stage callback. MediaSetFiles then turns that structure into a map from path to file bytes:
 * the loose media files, the library's own set, a smaller set for each Bible that has Genesis, and
 * the list naming the sets. An empty medium gets no item, so a set's data file must be built
 * before its index and words, which look up the item numbers that building it assigned.
 */
#include "samplelibrary/samplemedia.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <span>
#include <sstream>

#include "librarywriter/bytes.h"
#include "librarywriter/contentblockwriter.h"
#include "librarywriter/listfilewriter.h"
#include "librarywriter/multimediawriter.h"
#include "mediawriters/bmpwriter.h"
#include "platform/graphics/documentrender.h"
#include "platform/media/mediapipeline.h"
#include "platform/media/speech.h"
#include "platform/system/utf.h"
#include "samplelibrary/librarybuilder.h"
#include "wholefile/wholefile.h"

namespace samplelibrary {

namespace {

using librarywriter::U16;
using librarywriter::U32;

// Item indexes in the data file, in this order; a medium left out takes
// no index, so the indexes are counted as the items are made.
enum class EMedium { kChart, kReading, kClip, kPage, kPdf };

// Book numbers of the passages the set is shown at.
constexpr uint32_t kGenesis = 1;
// Also the book byte of the reading's verse citations, besides picking the Psalms out of the books
// passed to MediaSetFiles.
constexpr uint32_t kPsalms = 19;
// Where an index entry places its item: a chapter, or a verse of one.
constexpr uint8_t kChapterPlace = 0;
constexpr uint8_t kVersePlace = 1;
// Or paragraphs by their numbers (from 1) in a document of another kind.
constexpr uint8_t kParagraphPlace = 4;
// Index entries that show the item itself (not a representative icon).
constexpr uint8_t kShowItem = 0;
// An icon of a picture standing for the item.
constexpr uint8_t kPictureIcon = 3;
// Storage kinds: a tagged block before the content; the content is a location.
constexpr uint8_t kTagged = 1;
constexpr uint8_t kLocation = 2;
// Media types.
constexpr uint8_t kAudio = 0;
constexpr uint8_t kPicture = 1;
constexpr uint8_t kVideo = 2;
constexpr uint8_t kDocument = 3;
// A picture with a link map; PCM audio.
constexpr uint8_t kMappedPicture = 2;
constexpr uint8_t kPcm = 0;
// Rectangular regions of a map.
constexpr uint8_t kRectangle = 1;
// Buckets of the index's and the dictionary's tables.
constexpr uint32_t kBuckets = 13;
// A dictionary result without a map index.
constexpr uint32_t kNoValue = 0xFFFFFFFF;
// Names the set's files and is written to the multimedia list as their base name, so the two uses
// must agree.
constexpr char kSetBase[] = "Sample";
// The library's symbol, as the libraries' list names it.
constexpr char kLibrarySymbol[] = "SAMPLE";
// Written both to the set's data file and to the multimedia list; the viewers match the two.
constexpr char kSetSymbol[] = "SAMPLE_mm";
constexpr char kSetTitle[] = "Sample Media";
// For a Bible "KJV" this gives "SAMPLE_KJV_mm". The data file and the list both call this
// function, which keeps the symbol the same in both.
std::string BibleSetSymbol(const std::string& bible) {
  return std::string(kLibrarySymbol) + "_" + bible + "_mm";
}
std::string BibleSetTitle(const std::string& bible) { return "Sample Media (" + bible + ")"; }
constexpr uint16_t kNoLanguage = 0xFFFF;
// Lies within the library's folder. The items' locations name it without the library's folder,
// while the keys of the file map include both.
constexpr char kMediaFolder[] = "Media";

// An empty callback means that no progress is wanted.
void Tell(const std::function<void(const std::string&)>& stage, const std::string& line) {
  if (stage) stage(line);
}

// Quotes and the greater-than sign pass unchanged, so the result fits the text of an SVG or HTML
// element but not an attribute's value.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else {
      out += c;
    }
  }
  return out;
}

// Draws the boxes from ChartRegions, the same numbers that MediaSetFiles gives the link map. The
// picture is drawn at its own size, so a box and its link region cover the same pixels; scaling
// one without the other would move the links off the boxes.
std::string ChartSvg() {
  std::ostringstream svg;
  svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << kChartWidth << "' height='"
      << kChartHeight << "'><rect width='100%' height='100%' fill='#f4efe2'/>"
      << "<text x='320' y='34' font-family='DejaVu Sans' font-size='22' font-weight='bold' "
         "text-anchor='middle' fill='#3a2e1a'>The Books of the Bible</text>";
  const char* const colours[] = {"#c9822f", "#8c6d3f", "#5f8f4e", "#4e6f8f",
                                 "#8f4e6f", "#a0522d", "#4e8f8a", "#6f4e8f"};
  // Counts through the colours and wraps round, so more regions than colours would repeat them
  // rather than read past the array.
  size_t colour = 0;
  for (const SChartRegion& region : ChartRegions()) {
    const int width = region.right - region.left;
    const int height = region.bottom - region.top;
    // Both texts are centred on this x. For the first region, 20 to 160 across and 52 to 156 down,
    // it is 90, with the label's baseline at 52 + 52 - 4 = 100 and the books' at 52 + 52 + 20 =
    // 124.
    const int middle = region.left + width / 2;
    svg << "<rect x='" << region.left << "' y='" << region.top << "' width='" << width
        << "' height='" << height << "' rx='10' fill='" << colours[colour++ % std::size(colours)]
        << "' stroke='#3a2e1a' stroke-width='2'/>"
        << "<text x='" << middle << "' y='" << region.top + height / 2 - 4
        << "' font-family='DejaVu Sans' font-size='18' font-weight='bold' text-anchor='middle' "
           "fill='white'>"
        << Escaped(region.label) << "</text><text x='" << middle << "' y='"
        << region.top + height / 2 + 20
        << "' font-family='DejaVu Sans' font-size='12' text-anchor='middle' fill='white'>"
        << Escaped(region.books) << "</text>";
  }
  svg << "</svg>";
  return svg.str();
}

// An empty result means that the chart could not be drawn; MediaSetFiles then leaves the chart out
// of its sets.
std::string ChartBmp() {
  const std::string svg = ChartSvg();
  const std::optional<platform::Image> image =
      platform::RenderSvg(std::span(reinterpret_cast<const uint8_t*>(svg.data()), svg.size()),
                          kChartWidth, kChartHeight);
  if (!image || image->width == 0) return {};
  mediawriters::SBmp bmp;
  bmp.width = static_cast<int32_t>(image->width);
  // A negative height marks a bitmap whose rows run from the top down, so the rendered rows can be
  // stored in the order they come. With a positive height the chart would show upside down.
  bmp.height = -static_cast<int32_t>(image->height);
  bmp.values.reserve(image->pixels.size());
  // Keeps the low 24 bits, the colour, and drops the byte above them.
  for (const uint32_t pixel : image->pixels) bmp.values.push_back(pixel & 0xFFFFFF);
  return mediawriters::WriteBmp(bmp);
}

// A folder of its own under the temporary folder, gone with the object.
class CScratchFolder {
 public:
  // The random number keeps runs at the same time apart. A folder that cannot be made throws, and
  // the exception leaves MakeSampleMedia too.
  CScratchFolder() {
    std::random_device random;
    m_path = std::filesystem::temp_directory_path() / ("sample-media-" + std::to_string(random()));
    std::filesystem::create_directories(m_path);
  }
  // The overload with an error code is used because a destructor must not throw; a folder that
  // cannot be removed is left behind silently.
  ~CScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  // A copy would share the path, and the first of the two to go would remove the files the other
  // still uses.
  CScratchFolder(const CScratchFolder&) = delete;
  CScratchFolder& operator=(const CScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// The stream buffer's iterators take the bytes as they are; formatted reading would skip those
// that look like white space.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in = wholefile::OpenForReading(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The format record and the samples of a PCM WAV file; false for another
// kind of file.
bool ReadWave(const std::string& bytes, std::string& format, std::string& samples) {
  // The header is the tag "RIFF", a four-byte length that is not checked here, and "WAVE": 12
  // bytes in all.
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return false;
  size_t at = 12;
  // A chunk starts with a four-byte tag and a four-byte length. `at` is never past the end here,
  // since the loop breaks before that, so the unsigned subtraction cannot wrap.
  while (bytes.size() - at >= 8) {
    const std::string tag = bytes.substr(at, 4);
    uint32_t length = 0;
    // The length is stored low byte first, so it is put together from the last byte back to the
    // first: 10 00 00 00 in hexadecimal gives 16.
    for (int i = 3; i >= 0; --i)
      length = (length << 8) | static_cast<uint8_t>(bytes[at + 4 + static_cast<size_t>(i)]);
    at += 8;
    // A chunk that claims more bytes than the file holds is cut to what is there, so its samples
    // can still be used.
    if (length > bytes.size() - at) length = static_cast<uint32_t>(bytes.size() - at);
    if (tag == "fmt ") format = bytes.substr(at, length);
    if (tag == "data") samples = bytes.substr(at, length);
    // Chunks are padded to an even length: one of 7 bytes is followed by a pad byte, and the next
    // starts 8 bytes on.
    at += length + (length & 1);
    // When the last chunk is odd and its pad byte is absent, `at` ends one past the file, and the
    // loop's subtraction would wrap to a huge number.
    if (at > bytes.size()) break;
  }
  // MakeReading copies the first 16 bytes of the format record, so a shorter one is refused.
  return format.size() >= 16 && !samples.empty();
}

// Each verse read into a file of its own, so that the verses' starts in
// the whole reading are known to the sample; then joined.
bool MakeReading(const std::filesystem::path& folder, SSampleMedia& media, std::string& reason) {
  std::unique_ptr<platform::SpeechVoice> voice = platform::SpeechVoice::Create();
  if (voice == nullptr) {
    reason = "no speech synthesizer";
    return false;
  }
  // Each verse is written in this one format. That is what allows the samples to be joined end to
  // end and one byte rate to place the verses.
  const platform::WaveFormatEx format = voice->GetOutputFormat();
  const std::vector<std::string>& verses = PsalmVerses();
  std::vector<std::filesystem::path> files;
  for (size_t verse = 0; verse < verses.size(); ++verse) {
    files.push_back(folder / ("verse" + std::to_string(verse + 1) + ".wav"));
    // Both calls return nonzero on failure. Giving the voice a new output file for each verse also
    // ends the file of the verse before.
    if (voice->SetOutputToWaveFile(platform::FromUtf8(files.back().string()), format) != 0 ||
        voice->Speak(platform::FromUtf8(verses[verse]), platform::kSpeakIsNotXml) != 0) {
      reason = "the synthesizer did not read the psalm";
      return false;
    }
  }
  // The last file is closed with the voice.
  voice.reset();
  // The other value only stands in for a rate of zero, which could not be divided by.
  // AverageBytesPerSecond falls back to the same number, so starts and total length stay on one
  // scale.
  const uint64_t bytesPerSecond = format.avgBytesPerSec != 0 ? format.avgBytesPerSec : 44100;
  for (size_t verse = 0; verse < files.size(); ++verse) {
    std::string waveFormat;
    std::string samples;
    if (!ReadWave(ReadAll(files[verse]), waveFormat, samples)) {
      reason = "the synthesizer wrote no sound";
      return false;
    }
    // The start is the length of what was joined so far, in units of 100 nanoseconds. At 44100
    // bytes per second, 88200 bytes before this verse give 20,000,000, which is two seconds.
    const auto start =
        static_cast<int64_t>(media.readingSamples.size() * 10'000'000ULL / bytesPerSecond);
    // Must come before the samples are added, or each verse would be given its end as its start.
    media.verseStarts.emplace_back(static_cast<uint32_t>(verse + 1), start);
    media.readingSamples += samples;
    // The format record as the wave-out device takes it: without extra bytes.
    if (media.readingFormat.empty()) media.readingFormat = waveFormat.substr(0, 16) + U16(0);
  }
  return true;
}

bool MakeClip(const std::filesystem::path& folder, std::string& clip) {
  const std::filesystem::path file = folder / "clip.mp4";
  // 250 frames at 25 a second make a clip of ten seconds. The path is quoted for the pipeline's
  // parser, so that a folder name with spaces stays one value.
  const std::string pipeline =
      "videotestsrc num-buffers=250 pattern=smpte ! "
      "video/x-raw,width=320,height=240,framerate=25/1 ! "
      "x264enc ! mp4mux ! filesink location=\"" +
      file.string() + "\"";
  if (!platform::RunMediaPipeline(pipeline) || !std::filesystem::exists(file)) return false;
  // The bytes are taken into memory because the file goes with the scratch folder. An empty file
  // counts as a failure.
  clip = ReadAll(file);
  return !clip.empty();
}

// Shared by the web page and the PDF. The first line is the title, the second must stay a blank
// one, and later blank lines part the paragraphs.
const std::vector<std::string>& AboutLines() {
  static const std::vector<std::string> lines = {
      "The Sample Library",
      "",
      "Three Bibles: the King James Version, the World English Bible",
      "and the Reina-Valera 1909.",
      "Two reference works: Nave's Topical Bible and",
      "Matthew Henry's Concise Commentary.",
      "Media: a chart of the books of the Bible, a reading of Psalm 23,",
      "a short video clip, and this page as HTML and as PDF.",
      "",
      "Every text is in the public domain; the media were made when",
      "the library was built."};
  return lines;
}

std::string AboutPage() {
  const std::vector<std::string>& lines = AboutLines();
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + lines[0] +
      "</title></head>\n<body style=\"font-family: sans-serif; margin: 2em\">\n<h1>" + lines[0] +
      "</h1>\n<p>";
  // Starts at 2 because the title is already the heading and the blank line after it would only
  // open an empty paragraph.
  for (size_t line = 2; line < lines.size(); ++line) {
    // A blank line closes the open paragraph and starts the next; the closing tags at the end
    // match the last one opened.
    page += lines[line].empty() ? std::string("</p>\n<p>") : Escaped(lines[line]) + "\n";
  }
  return page + "</p>\n</body></html>\n";
}

// Codes of a text in the library's language.
std::u16string Codes(const SLibraryContext& context, const std::string& text) {
  return context.toCodes(platform::FromUtf8(text), context.language);
}

// The bytes per second of a PCM format record.
uint64_t AverageBytesPerSecond(const std::string& format) {
  // Bytes 8 to 11 of the format record hold the rate, low byte first, and are read from the last
  // back: 44 AC 00 00 in hexadecimal gives 44100. A record shorter than 12 bytes is not read and
  // takes the fallback below.
  uint32_t rate = 0;
  for (size_t i = 12; format.size() >= 12 && i > 8; --i)
    rate = (rate << 8) | static_cast<uint8_t>(format[i - 1]);
  return rate != 0 ? rate : 44100;
}

// A range within one chapter as five bytes: book, chapter, first verse, then the chapter again and
// the last verse. Psalm 23:1-6 becomes 19, 23, 1, 23, 6; a single verse is given as both first and
// last.
std::string Citation(uint8_t book, uint8_t chapter, uint8_t first, uint8_t last) {
  return std::string{static_cast<char>(book), static_cast<char>(chapter), static_cast<char>(first),
                     static_cast<char>(chapter), static_cast<char>(last)};
}

}  // namespace

// Built once, on the first call, and then shared, so the drawing and the link map see the same
// list and the returned reference stays valid.
const std::vector<SChartRegion>& ChartRegions() {
  // Two rows of four divisions; each leads to a well-known passage of its
  // first part.
  static const std::vector<SChartRegion> regions = [] {
    struct SDivision {
      const char* label;
      const char* books;
      uint8_t book;
      uint8_t chapter;
      uint8_t first;
      uint8_t last;
    };
    const SDivision divisions[] = {{"Law", "Genesis - Deuteronomy", 1, 1, 1, 5},
                                   {"History", "Joshua - Esther", 6, 1, 1, 9},
                                   {"Poetry", "Job - Song of Solomon", 19, 23, 1, 6},
                                   {"Prophets", "Isaiah - Malachi", 23, 40, 1, 8},
                                   {"Gospels", "Matthew - John", 43, 1, 1, 14},
                                   {"Acts", "The early church", 44, 2, 1, 4},
                                   {"Letters", "Romans - Jude", 46, 13, 1, 13},
                                   {"Revelation", "The end of all things", 66, 21, 1, 4}};
    std::vector<SChartRegion> made;
    for (size_t i = 0; i < std::size(divisions); ++i) {
      // The remainder gives the column and the quotient the row: division 5, "Acts", falls in
      // column 1 of row 1, both counted from 0.
      const auto column = static_cast<uint16_t>(i % 4);
      const auto row = static_cast<uint16_t>(i / 4);
      SChartRegion region;
      region.label = divisions[i].label;
      region.books = divisions[i].books;
      // Boxes are 140 by 104 pixels, with gaps of 12 across and 10 down; the 52 above the first
      // row leaves room for the chart's title. Division 5 gets left 172, top 166, right 312 and
      // bottom 270.
      region.left = static_cast<uint16_t>(20 + column * 152);
      region.top = static_cast<uint16_t>(52 + row * 114);
      region.right = static_cast<uint16_t>(region.left + 140);
      region.bottom = static_cast<uint16_t>(region.top + 104);
      region.book = divisions[i].book;
      region.chapter = divisions[i].chapter;
      region.firstVerse = divisions[i].first;
      region.lastVerse = divisions[i].last;
      made.push_back(region);
    }
    return made;
  }();
  return regions;
}

// Entry i is verse i + 1, and the reading's marks and citations rely on that. Neighbouring
// literals without a comma between them join into one verse, so a lost comma would merge two
// verses and shift the numbers after them.
const std::vector<std::string>& PsalmVerses() {
  static const std::vector<std::string> verses = {
      "The LORD is my shepherd; I shall not want.",
      "He maketh me to lie down in green pastures: he leadeth me beside the still waters.",
      "He restoreth my soul: he leadeth me in the paths of righteousness for his name's sake.",
      "Yea, though I walk through the valley of the shadow of death, I will fear no evil: for thou "
      "art with "
      "me; thy rod and thy staff they comfort me.",
      "Thou preparest a table before me in the presence of mine enemies: thou anointest my head "
      "with oil; my "
      "cup runneth over.",
      "Surely goodness and mercy shall follow me all the days of my life: and I will dwell in the "
      "house of "
      "the LORD for ever."};
  return verses;
}

// Builds the text of the page first, then the five objects, noting the byte at which each starts,
// and last the table of those offsets. A line is drawn as given and not wrapped, so it must fit
// the page's width.
std::string OnePagePdf(const std::vector<std::string>& lines) {
  // PDF measures from the bottom left corner, so 770 on a page 842 high starts the text near the
  // top.
  std::string content = "BT /F1 24 Tf 72 770 Td";
  bool first = true;
  for (const std::string& line : lines) {
    std::string escaped;
    for (const char c : line) {
      // Parentheses delimit a PDF string and the backslash is its escape character, so each needs
      // a backslash before it.
      if (c == '(' || c == ')' || c == '\\') escaped += '\\';
      escaped += c;
    }
    // The first line is shown at size 24, then the font drops to 13 for the rest. Moves are
    // relative to the line before: the second line stands at 770 - 20 = 750 and the third at 732.
    // An empty line draws nothing but still moves down.
    content +=
        first ? " (" + escaped + ") Tj /F1 13 Tf 0 -20 Td" : " (" + escaped + ") Tj 0 -18 Td";
    first = false;
  }
  content += " ET";
  // The objects refer to each other by number, and entry i is written as object i + 1, so their
  // order cannot change without changing the references. The stream's length counts the content
  // alone, not the line break before "endstream".
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> "
      "/Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is added, since the table must point at the first digit of its
    // number.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t table = pdf.size();
  // The table has one entry more than there are objects, because entry 0 is the head of the list
  // of free ones.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const size_t offset : offsets) {
    char entry[24];
    // An entry must be exactly 20 bytes, as readers find it by its number: ten digits, a space,
    // five digits, a space, the letter, a space and the line break. The space before the break is
    // part of that count.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  // The number after "startxref" is the offset of the word "xref", where a reader starts.
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
  return pdf;
}

// The media are made independently, so one that fails does not stop the others. All of them are
// held in memory on return, when the scratch folder is removed.
SSampleMedia MakeSampleMedia(const std::function<void(const std::string&)>& stage) {
  SSampleMedia media;
  CScratchFolder folder;
  media.chart = ChartBmp();
  Tell(stage, media.chart.empty() ? "media: no chart (SVG cannot be drawn)"
                                  : "media: the chart of the books");
  std::string reason;
  if (MakeReading(folder.Path(), media, reason)) {
    Tell(stage,
         "media: Psalm 23 read in " + std::to_string(media.verseStarts.size()) + " marked verses");
  } else {
    // A failure at a later verse leaves the earlier ones behind. Clearing all three fields makes
    // the reading count as absent rather than showing part of the psalm.
    media.readingFormat.clear();
    media.readingSamples.clear();
    media.verseStarts.clear();
    Tell(stage, "media: no reading (" + reason + ")");
  }
  // The clip is made while the argument is worked out, so it is made even when no callback was
  // given.
  Tell(stage, MakeClip(folder.Path(), media.clip)
                  ? "media: a video clip of the test pattern"
                  : "media: no video clip (the H.264 encoder cannot be run)");
  media.page = AboutPage();
  media.pdf = OnePagePdf(AboutLines());
  return media;
}

// The key of `books` is a Bible's position in `bibles` and a book number; its value, like that of
// `topics`, is the id under which the index files that document's entries. Nothing is written to
// disk: the caller gets the bytes by path.
std::map<std::string, std::string> MediaSetFiles(
    const SSampleMedia& media, const std::vector<std::string>& bibles,
    const std::map<std::pair<uint32_t, uint32_t>, uint32_t>& books,
    const std::map<std::string, uint32_t>& topics, const SLibraryContext& context) {
  std::map<std::string, std::string> files;
  const std::string folder = std::string(kLibraryFolder) + "/";
  const std::string mediaFolder = folder + kMediaFolder + "/";
  if (!media.clip.empty()) files[mediaFolder + "clip.mp4"] = media.clip;
  files[mediaFolder + "about.html"] = media.page;
  files[mediaFolder + "about.pdf"] = media.pdf;

  // The items of a set, in the order asked for; the media the machine
  // did not make are left out.
  const auto makeItems = [&](const std::vector<EMedium>& wanted,
                             std::map<EMedium, uint32_t>& indexes) {
    std::vector<librarywriter::CMultimediaItem> items;
    const auto add = [&](EMedium medium, librarywriter::CMultimediaItem item) {
      // The position is noted before the item is added. When the reading is absent, the clip takes
      // index 1 instead of 2, which is why the indexes are looked up and not fixed.
      indexes[medium] = static_cast<uint32_t>(items.size());
      // Unlike the index, the id follows from the medium alone: the clip is 3 whichever media are
      // absent.
      item.id = static_cast<uint32_t>(medium) + 1;
      items.push_back(std::move(item));
    };
    const auto file = [&](EMedium medium, uint8_t major, const std::string& name,
                          const std::string& title, const std::string& caption) {
      librarywriter::CMultimediaItem item;
      item.majorType = major;
      item.firstText = Codes(context, title);
      item.secondText = Codes(context, caption);
      item.storageKind = kLocation;
      // The item carries where its file is found, not the file's bytes, so the name must match the
      // one the file has in the map.
      item.content = librarywriter::MultimediaText(
          Codes(context, "file://" + std::string(kMediaFolder) + "/" + name));
      add(medium, std::move(item));
    };
    for (const EMedium medium : wanted) {
      // A wanted medium that is empty matches none of the branches and so adds nothing.
      if (medium == EMedium::kChart && !media.chart.empty()) {
        std::vector<std::string> regions;
        for (const SChartRegion& region : ChartRegions()) {
          regions.push_back(librarywriter::MultipleLinkItem(
              Codes(context, region.label), Codes(context, region.books), kRectangle,
              {region.left, region.top, region.right, region.bottom},
              librarywriter::CitationTarget(
                  {Citation(region.book, region.chapter, region.firstVerse, region.lastVerse)})));
        }
        librarywriter::CMultimediaItem chart;
        chart.majorType = kPicture;
        chart.minorType = kMappedPicture;
        chart.firstText = Codes(context, "The Books of the Bible");
        chart.secondText = Codes(context, "A chart of the Bible's divisions");
        chart.storageKind = kTagged;
        chart.tagged = librarywriter::ContentBlock(1, {{0, librarywriter::ItemList(regions)}});
        chart.content = media.chart;
        add(medium, std::move(chart));
      } else if (medium == EMedium::kReading && !media.readingSamples.empty()) {
        std::vector<std::string> segments;
        // The end of the whole reading, in the same units as the verses' starts, needed because no
        // later verse marks where the last one stops.
        const auto total = static_cast<int64_t>(media.readingSamples.size() * 10'000'000ULL /
                                                AverageBytesPerSecond(media.readingFormat));
        for (size_t at = 0; at < media.verseStarts.size(); ++at) {
          const auto [verse, start] = media.verseStarts[at];
          // A verse lasts until the next begins, so the segments follow each other without gaps.
          // The item stores a length, not an end: starts at 0 and 30,000,000 give the first verse
          // 30,000,000, or three seconds.
          const int64_t end =
              at + 1 < media.verseStarts.size() ? media.verseStarts[at + 1].second : total;
          segments.push_back(librarywriter::TimedItem(
              Codes(context, "Psalm 23:" + std::to_string(verse)),
              Codes(context, verse <= PsalmVerses().size() ? PsalmVerses()[verse - 1] : ""), start,
              end - start,
              librarywriter::CitationTarget({Citation(kPsalms, 23, static_cast<uint8_t>(verse),
                                                      static_cast<uint8_t>(verse))})));
        }
        librarywriter::CMultimediaItem reading;
        reading.majorType = kAudio;
        reading.minorType = kPcm;
        reading.firstText = Codes(context, "Psalm 23");
        reading.secondText = Codes(context, "Psalm 23 read aloud");
        reading.storageKind = kTagged;
        reading.tagged = librarywriter::ContentBlock(0, {{0, librarywriter::ItemList(segments)}});
        // Format and samples each follow their own length, so that a reader can tell where one
        // stops and the other starts.
        reading.content =
            U32(static_cast<uint32_t>(media.readingFormat.size())) + media.readingFormat +
            U32(static_cast<uint32_t>(media.readingSamples.size())) + media.readingSamples;
        add(medium, std::move(reading));
      } else if (medium == EMedium::kClip && !media.clip.empty()) {
        file(medium, kVideo, "clip.mp4", "Test pattern", "A short video clip");
      } else if (medium == EMedium::kPage) {
        file(medium, kDocument, "about.html", "About the Sample Library",
             "The library as a web page");
      } else if (medium == EMedium::kPdf) {
        file(medium, kDocument, "about.pdf", "About the Sample Library (PDF)",
             "The library as a PDF page");
      }
    }
    return items;
  };
  // Each data file names its set by the symbol and title that the
  // multimedia list gives it: a publication's manager takes them from its
  // data file, so a viewer finds the set again by that symbol however the
  // publication was reached (through the library or the Bibles' list).
  const auto dataFile = [&](const std::vector<librarywriter::CMultimediaItem>& items,
                            uint16_t language, const std::string& symbol,
                            const std::string& title) {
    librarywriter::CMultimediaDataWriter data;
    data.language = language;
    data.keyText = Codes(context, symbol);
    data.idText = Codes(context, title);
    data.chunks = librarywriter::MultimediaItemChunks(items);
    return data.Build();
  };
  const auto indexWriter = [&](uint16_t language) {
    librarywriter::CMultimediaIndexWriter index;
    index.language = language;
    index.countWidth = 4;
    index.buckets = kBuckets;
    return index;
  };
  // The place's numbers: a chapter and a verse, or the first and last
  // paragraph (0: the first alone).
  const auto entry = [](const std::map<EMedium, uint32_t>& indexes, EMedium medium, uint8_t marker,
                        uint8_t place, uint16_t number, uint8_t subNumber,
                        librarywriter::CMultimediaIndexRecord& record) {
    // A medium that was not made adds no entry, so callers need not ask which ones exist.
    if (!indexes.contains(medium)) return;
    // The place goes before the marker here, the reverse of this lambda's own parameters. Both are
    // single bytes, so the compiler would not notice them swapped.
    record.entries.push_back(librarywriter::MultimediaIndexEntry(place, marker, number, subNumber,
                                                                 0, 0, 0, indexes.at(medium)));
  };

  // The library's own set, which the multimedia list names too: every
  // medium; the reading shown in each Bible's Psalm 23, the clip placed in
  // Genesis 1 and an icon of the chart in the reference works' topic of
  // the Bible; and the words.
  std::map<EMedium, uint32_t> indexes;
  const std::string base = folder + kSetBase;
  // Must run before the entries and words below, because makeItems fills `indexes` as the items
  // are made.
  files[base + ".mmdb"] = dataFile(
      makeItems({EMedium::kChart, EMedium::kReading, EMedium::kClip, EMedium::kPage, EMedium::kPdf},
                indexes),
      context.language, kSetSymbol, kSetTitle);
  librarywriter::CMultimediaIndexWriter index = indexWriter(context.language);
  const auto addRecord =
      [&index](uint32_t id,
               const std::function<void(librarywriter::CMultimediaIndexRecord&)>& fill) {
        librarywriter::CMultimediaIndexRecord record;
        record.id = id;
        fill(record);
        // A document whose medium is absent would get a record without entries; it is left out
        // instead.
        if (!record.entries.empty()) index.records.push_back(std::move(record));
      };
  for (const auto& [key, id] : books) {
    if (key.second == kPsalms) {
      addRecord(id, [&](auto& record) {
        entry(indexes, EMedium::kReading, kShowItem, kVersePlace, 23, 1, record);
      });
    } else if (key.second == kGenesis) {
      addRecord(id, [&](auto& record) {
        entry(indexes, EMedium::kClip, kShowItem, kChapterPlace, 1, 0, record);
      });
    }
  }
  // Without this topic, or without the chart, no icon is placed; the words below still find a
  // chart that was made.
  if (const auto topic = topics.find(kChartTopic); topic != topics.end()) {
    addRecord(topic->second, [&](auto& record) {
      entry(indexes, EMedium::kChart, kPictureIcon, kParagraphPlace, 1, 0, record);
    });
  }
  files[base + ".mmrx"] = index.Build();
  // Words that find the items, in the language's order (plain lower-case
  // letters: their alphabetical order).
  const std::vector<std::pair<std::string, EMedium>> words = {
      {"bible", EMedium::kChart},      {"books", EMedium::kChart},  {"chart", EMedium::kChart},
      {"clip", EMedium::kClip},        {"library", EMedium::kPage}, {"psalm", EMedium::kReading},
      {"shepherd", EMedium::kReading}, {"video", EMedium::kClip}};
  librarywriter::CMultimediaDictionaryWriter dictionary;
  dictionary.language = context.language;
  dictionary.buckets = kBuckets;
  for (const auto& [word, medium] : words) {
    // Leaves out the words of a medium that was not made; at() would throw for it.
    if (!indexes.contains(medium)) continue;
    dictionary.words.push_back({Codes(context, word), {{indexes.at(medium), kNoValue}}});
  }
  files[base + ".mmdx"] = dictionary.Build();
  // Each Bible's own set: Genesis 1 shows the chart with its regions, the
  // pages beside verses 2 and 3, and an icon of the chart at verse 4 that
  // opens it in the picture viewer.
  std::vector<std::string> listed;
  for (uint32_t publication = 0; publication < bibles.size(); ++publication) {
    const auto genesis = books.find({publication, kGenesis});
    // The places of a Bible's set are all in Genesis 1, so a Bible without that book gets no set
    // and no entry in the list.
    if (genesis == books.end()) continue;
    // Item numbers belong to one data file. With everything made, the web page is item 3 of the
    // library's set but item 1 here, so the two maps must not be mixed.
    std::map<EMedium, uint32_t> own;
    const std::string ownBase = folder + bibles[publication];
    // Without a language: the pages and the chart are the same in every
    // language the Bible may be in.
    files[ownBase + ".mmdb"] =
        dataFile(makeItems({EMedium::kChart, EMedium::kPage, EMedium::kPdf}, own), kNoLanguage,
                 BibleSetSymbol(bibles[publication]), BibleSetTitle(bibles[publication]));
    librarywriter::CMultimediaIndexRecord record;
    record.id = genesis->second;
    // Without a chart, this entry and the icon's drop out, but those of the two pages remain, so
    // the record is never empty.
    entry(own, EMedium::kChart, kShowItem, kChapterPlace, 1, 0, record);
    entry(own, EMedium::kPage, kShowItem, kVersePlace, 1, 2, record);
    entry(own, EMedium::kPdf, kShowItem, kVersePlace, 1, 3, record);
    entry(own, EMedium::kChart, kPictureIcon, kVersePlace, 1, 4, record);
    librarywriter::CMultimediaIndexWriter ownIndex = indexWriter(kNoLanguage);
    ownIndex.records.push_back(std::move(record));
    files[ownBase + ".mmrx"] = ownIndex.Build();
    // Collects the Bibles that got a set, so that the list names no files that do not exist.
    listed.push_back(bibles[publication]);
  }

  // The multimedia list names the library's set for the library, and each
  // Bible's set for its Bible under the symbol its publication's manager
  // gives itself: the viewers find an item's set by that symbol.
  using K = librarywriter::EListKeyword;
  // The collection's title and symbol stand once at the top; then each set is a run of paragraphs
  // that starts with its path. The order matters, as nothing but position ties a paragraph to its
  // set.
  std::vector<std::u16string> list = {
      librarywriter::ListParagraph(K::kCollectionTitle, Codes(context, "Sample Media")),
      librarywriter::ListParagraph(K::kCollectionSymbol, Codes(context, "SAMPLEMEDIA")),
      librarywriter::ListParagraph(K::kPath, Codes(context, kLibraryFolder)),
      librarywriter::ListParagraph(K::kBaseFileName, Codes(context, kSetBase)),
      librarywriter::ListParagraph(K::kTitle, Codes(context, kSetTitle)),
      librarywriter::ListParagraph(K::kSymbol, Codes(context, kSetSymbol)),
      librarywriter::ListParagraph(K::kRestrictedToLibrarySymbol, Codes(context, kLibrarySymbol))};
  for (const std::string& bible : listed) {
    // The temporary vector lives as long as the loop, and the reference is not const, so the
    // paragraphs can be moved out of it.
    for (std::u16string& paragraph : std::vector<std::u16string>{
             librarywriter::ListParagraph(K::kPath, Codes(context, kLibraryFolder)),
             librarywriter::ListParagraph(K::kBaseFileName, Codes(context, bible)),
             librarywriter::ListParagraph(K::kTitle, Codes(context, BibleSetTitle(bible))),
             librarywriter::ListParagraph(K::kSymbol, Codes(context, BibleSetSymbol(bible))),
             librarywriter::ListParagraph(K::kRestrictedToLibrarySymbol,
                                          Codes(context, kLibrarySymbol)),
             librarywriter::ListParagraph(K::kRestrictedToPublicationSymbol,
                                          Codes(context, bible))}) {
      list.push_back(std::move(paragraph));
    }
  }
  // Its key has no folder, unlike the others, so the list lies beside the library's folder and not
  // in it.
  files["Multimedia.list"] = librarywriter::ListFile(list);
  return files;
}

}  // namespace samplelibrary
