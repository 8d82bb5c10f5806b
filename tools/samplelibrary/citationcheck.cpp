/*
 * Measures a citation finder against the references marked in an exported text. CheckCitations
 * reads the export line by line, Paragraphs strips a line to UTF-16 text and records where its
 * marked references lie, and CChecker compares them with what the finder reports. Both sides are
 * turned into lists of verse keys, so references written differently still agree when they cover
 * the same verses. The checker adds up its figures over the whole export, and they are printed
 * once at the end.
 */
#include "samplelibrary/citationcheck.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/system/utf.h"
#include "samplelibrary/textcitations.h"

namespace samplelibrary {

namespace {

// The books by their names in the markup, in the Bible's order.
constexpr std::string_view kMarkedBooks[] = {
    "Gen",   "Exod", "Lev",  "Num",  "Deut", "Josh", "Judg",  "Ruth",   "1Sam",   "2Sam",  "1Kgs",
    "2Kgs",  "1Chr", "2Chr", "Ezra", "Neh",  "Esth", "Job",   "Ps",     "Prov",   "Eccl",  "Song",
    "Isa",   "Jer",  "Lam",  "Ezek", "Dan",  "Hos",  "Joel",  "Amos",   "Obad",   "Jonah", "Mic",
    "Nah",   "Hab",  "Zeph", "Hag",  "Zech", "Mal",  "Matt",  "Mark",   "Luke",   "John",  "Acts",
    "Rom",   "1Cor", "2Cor", "Gal",  "Eph",  "Phil", "Col",   "1Thess", "2Thess", "1Tim",  "2Tim",
    "Titus", "Phlm", "Heb",  "Jas",  "1Pet", "2Pet", "1John", "2John",  "3John",  "Jude",  "Rev"};
// A book's number is its place in the table plus 1, so "Gen" is 1 and "Rev" is 66. MarkedPlace and
// WithBook both rely on the order.
static_assert(std::size(kMarkedBooks) == 66);

// Where the report shows a paragraph's text around a place.
constexpr size_t kContext = 40;
// Lines of each kind the report lists.
constexpr size_t kListed = 400;

// The words of the longest book name ("Song of Solomon").
constexpr uint32_t kNameWords = 4;

using CitationVerseKey = uint64_t;

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// Packs a place so that keys sort in Bible order: Exodus 6:16 is 2 << 32 | 6 << 16 | 16. Chapter
// and verse must each fit in 16 bits, or they would run into the field above.
CitationVerseKey Key(uint32_t book, uint32_t chapter, uint32_t verse) {
  return uint64_t{book} << 32 | uint64_t{chapter} << 16 | verse;
}

// One marked reference. Paragraphs sets its range in the paragraph's text, in UTF-16 units with
// end excluded, and its written form. Check fills in verses and word, an index into the
// paragraph's word starts, and sets used once a citation has taken the reference.
struct SMarked {
  size_t offset = 0;
  size_t end = 0;
  std::string reference;
  std::vector<CitationVerseKey> verses;
  uint32_t word = 0;
  bool used = false;
};

struct SParagraph {
  std::u16string text;
  std::vector<SMarked> marked;
};

// Book, chapter and verse of "Book", "Book.C" or "Book.C.V"; 0 for what
// is not given.
struct SMarkedPlace {
  uint32_t book = 0;
  uint32_t chapter = 0;
  // Optional, because a written verse 0 differs from none given: MarkedVerses replaces only a
  // missing verse with the chapter's first or last.
  std::optional<uint32_t> verse;
};

// Accepts one to four ASCII digits and nothing else, so the value stays at 9999 or below and
// cannot overflow.
std::optional<uint32_t> Number(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

// Reads part by part and stops where the text does: "Exod" gives book 2, "Exod.6" adds chapter 6,
// "Exod.6.16" adds verse 16. An unknown book or a part that is not a number rejects the whole
// text, and so does a fourth part, since its dot falls into the verse.
std::optional<SMarkedPlace> MarkedPlace(std::string_view text) {
  SMarkedPlace place;
  const size_t dot = text.find('.');
  const auto book = std::ranges::find(kMarkedBooks, text.substr(0, dot));
  if (book == std::end(kMarkedBooks)) return std::nullopt;
  place.book = static_cast<uint32_t>(book - std::begin(kMarkedBooks) + 1);
  if (dot == std::string_view::npos) return place;
  text.remove_prefix(dot + 1);
  const size_t second = text.find('.');
  const auto chapter = Number(text.substr(0, second));
  if (!chapter) return std::nullopt;
  place.chapter = *chapter;
  if (second == std::string_view::npos) return place;
  place.verse = Number(text.substr(second + 1));
  if (!place.verse) return std::nullopt;
  return place;
}

// The verses of one marked reference ("Exod.6.16-Exod.6.20", "1Chr.24",
// several separated by blanks), ordered; empty when any part names
// nothing the Bible has.
std::vector<CitationVerseKey> MarkedVerses(const CTextCitationFinder& finder,
                                           std::string_view reference) {
  std::vector<CitationVerseKey> verses;
  while (!reference.empty()) {
    const size_t blank = reference.find(' ');
    const std::string_view one = reference.substr(0, blank);
    reference = blank == std::string_view::npos ? std::string_view() : reference.substr(blank + 1);
    if (one.empty()) continue;
    const size_t dash = one.find('-');
    const auto from = MarkedPlace(one.substr(0, dash));
    const auto to = dash == std::string_view::npos ? from : MarkedPlace(one.substr(dash + 1));
    // A range has to stay within one book, because the ForEachVerse call below walks a single
    // book.
    if (!from || !to || from->book != to->book) return {};
    const uint32_t book = from->book;
    const uint32_t startChapter = from->chapter == 0 ? 1 : from->chapter;
    uint32_t endChapter = to->chapter;
    // Without an end chapter the range runs to the book's last one, found by counting up until
    // VerseCount gives 0 for the next chapter.
    if (endChapter == 0) {
      while (finder.VerseCount(book, endChapter + 1) > 0) ++endChapter;
    }
    // A missing verse widens the range to the chapter's bounds, so "1Chr.24" covers that chapter
    // from its first verse to its last.
    const uint32_t startVerse = from->verse.value_or(finder.FirstVerse(book, startChapter));
    const uint32_t endVerse = to->verse.value_or(finder.VerseCount(book, endChapter));
    const bool valid = finder.ForEachVerse(
        book, startChapter, startVerse, endChapter, endVerse,
        [&](uint32_t chapter, uint32_t verse) { verses.push_back(Key(book, chapter, verse)); });
    if (!valid) return {};
  }
  // Parts may overlap or come out of order, while Check compares these lists as sets, which needs
  // them ascending and without repeats.
  std::ranges::sort(verses);
  verses.erase(std::unique(verses.begin(), verses.end()), verses.end());
  return verses;
}

// Returns a view into tag, valid only as long as the line behind it. The blank in the pattern
// keeps the name from matching the tail of a longer one. A missing attribute, an empty value and a
// missing closing quote all give an empty view.
std::string_view Attribute(std::string_view tag, std::string_view name) {
  const std::string pattern = std::string(" ") + std::string(name) + "=\"";
  const size_t at = tag.find(pattern);
  if (at == std::string_view::npos) return {};
  const size_t start = at + pattern.size();
  const size_t end = tag.find('"', start);
  return end == std::string_view::npos ? std::string_view() : tag.substr(start, end - start);
}

// Keeps the slash of a closing tag but not that of an empty one: "</ref>" gives "/ref", "<lb/>"
// gives "lb".
std::string_view TagName(std::string_view tag) {
  size_t end = tag.size() > 1 && tag[1] == '/' ? 2 : 1;
  while (end < tag.size() && tag[end] != ' ' && tag[end] != '>' && tag[end] != '/') ++end;
  return tag.substr(1, end - 1);
}

// The tags that end a paragraph of the library's text.
bool EndsParagraph(std::string_view name) {
  constexpr std::string_view kBlocks[] = {"lb", "div", "p", "/p", "l", "lg", "item", "list"};
  return std::ranges::find(kBlocks, name) != std::end(kBlocks);
}

// An entity not listed here stays in the text as written, ampersand included.
std::string Entity(std::string_view entity) {
  if (entity == "&amp;") return "&";
  if (entity == "&lt;") return "<";
  if (entity == "&gt;") return ">";
  if (entity == "&quot;") return "\"";
  if (entity == "&apos;") return "'";
  return std::string(entity);
}

// The paragraphs of one line of the export, without markup, with their
// marked references.
std::vector<SParagraph> Paragraphs(std::string_view line) {
  std::vector<SParagraph> paragraphs(1);
  // Bytes gather here until a tag or the end of the line, so that a character of several bytes is
  // complete when it is converted.
  std::string pending;
  const auto flush = [&] {
    paragraphs.back().text += platform::FromUtf8(pending);
    pending.clear();
  };
  for (size_t i = 0; i < line.size();) {
    if (line[i] == '<') {
      const size_t close = line.find('>', i);
      // An unclosed tag drops the rest of the line; the text gathered before it is still kept by
      // the last flush.
      if (close == std::string_view::npos) break;
      const std::string_view tag = line.substr(i, close - i + 1);
      i = close + 1;
      // The text before the tag must reach the paragraph first, because the offsets below are
      // taken from the paragraph's length.
      flush();
      const std::string_view name = TagName(tag);
      if ((name == "ref" || name == "reference") && !Attribute(tag, "osisRef").empty()) {
        // The range starts out empty and gets its end from the closing tag. If the paragraph ends
        // before that, it stays empty, and the tests that read the marked text then return false.
        const size_t at = paragraphs.back().text.size();
        paragraphs.back().marked.push_back(
            {at, at, std::string(Attribute(tag, "osisRef")), {}, 0, false});
      } else if ((name == "/ref" || name == "/reference") && !paragraphs.back().marked.empty()) {
        paragraphs.back().marked.back().end = paragraphs.back().text.size();
      } else if (EndsParagraph(name)) {
        // Two such tags in a row leave an empty paragraph, which Check counts too.
        paragraphs.emplace_back();
      }
    } else if (line[i] == '&') {
      const size_t semicolon = line.find(';', i);
      const size_t end = semicolon == std::string_view::npos ? i + 1 : semicolon + 1;
      pending += Entity(line.substr(i, end - i));
      i = end;
    } else {
      pending += line[i++];
    }
  }
  flush();
  return paragraphs;
}

// Needs at least one verse. Check ensures this by dropping references without verses before it
// compares books.
uint32_t BookOf(const SMarked& reference) {
  return static_cast<uint32_t>(reference.verses.front() >> 32);
}

// Numbers only ("16", "3:1", "50-53"): a reference continuing the one
// before it.
bool IsContinuation(const std::u16string& text, const SMarked& reference) {
  if (reference.end <= reference.offset || !IsDigit(text[reference.offset])) return false;
  for (size_t i = reference.offset; i < reference.end; ++i) {
    // Punctuation and blanks may stand between the numbers, but a letter disqualifies the
    // reference: "50-53" passes, "16a" does not.
    if (platform::IsLetterOrDigit(text[i]) && !IsDigit(text[i])) return false;
  }
  return true;
}

// A lone number right after a sentence that ends in a number ("Mt 5:28.
// 2. She took"): a numbered point of the text, not a verse.
bool IsNumberedPoint(const std::u16string& text, const SMarked& reference) {
  if (!IsContinuation(text, reference)) return false;
  for (size_t i = reference.offset; i < reference.end; ++i) {
    if (!IsDigit(text[i])) return false;
  }
  size_t i = reference.offset;
  while (i > 0 && (text[i - 1] == u' ' || text[i - 1] == 0xA0)) --i;
  // At least one blank must have been skipped, so the 28 of "5.28" is not taken for a point. The
  // test for 2 keeps both looks back inside the text.
  return i >= 2 && i < reference.offset && text[i - 1] == u'.' && IsDigit(text[i - 2]);
}

// A reference that stops inside what the text writes: its last number
// starts a name ("Micah 2" of "Son of Micah 2Ch 34:20") or is a chapter
// whose verse follows ("Jude 1" of "Jude 1:7").
bool EndsEarly(const std::u16string& text, const SMarked& reference) {
  const size_t end = reference.end;
  if (end <= reference.offset || end >= text.size() || !IsDigit(text[end - 1])) return false;
  // A colon counts only with a digit after it, so a chapter that merely stands before a colon is
  // kept.
  if (text[end] == u':') return end + 1 < text.size() && IsDigit(text[end + 1]);
  return platform::IsLetterOrDigit(text[end]) && !IsDigit(text[end]);
}

// The reference with every part's book replaced.
std::string WithBook(const std::string& reference, uint32_t book) {
  std::string result;
  size_t from = 0;
  // Each part between dashes keeps what follows its first dot: with book 3, "Exod.6.16-Exod.6.20"
  // becomes "Lev.6.16-Lev.6.20". After the last part, from lies past the text's length and the
  // loop ends.
  while (from <= reference.size()) {
    size_t to = reference.find('-', from);
    if (to == std::string::npos) to = reference.size();
    const std::string part = reference.substr(from, to - from);
    const size_t dot = part.find('.');
    if (!result.empty()) result += '-';
    result += std::string(kMarkedBooks[book - 1]) +
              (dot == std::string::npos ? std::string() : part.substr(dot));
    from = to + 1;
  }
  return result;
}

std::vector<CitationVerseKey> CitedVerses(const CTextCitationFinder& finder,
                                          const STextCitation& citation) {
  std::vector<CitationVerseKey> verses;
  finder.ForEachVerse(citation.book, citation.startChapter, citation.startVerse,
                      citation.endChapter, citation.endVerse,
                      [&](uint32_t chapter, uint32_t verse) {
                        verses.push_back(Key(citation.book, chapter, verse));
                      });
  return verses;
}

// Compares one paragraph at a time and carries the figures and the listing limits from one to the
// next. The finder and the output are borrowed, so both must outlive the checker.
class CChecker {
 public:
  CChecker(CTextCitationFinder& finder, std::FILE* out) : m_finder(finder), m_out(out) {}

  // Works in three steps: it filters and corrects the marked references, pairs the found citations
  // with those still unused, and lists the ones left over. The paragraph's references are changed
  // on the way.
  void Check(const std::string& entry, SParagraph& paragraph) {
    ++m_result.paragraphs;
    const std::u16string& text = paragraph.text;
    // Offsets where a run of letters or digits begins: "Ex 6:16" gives 0, 3 and 5. A citation's
    // word is used as an index into this list, so the finder must number words the same way.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
      if (platform::IsLetterOrDigit(text[i]) && (i == 0 || !platform::IsLetterOrDigit(text[i - 1])))
        starts.push_back(i);
    }
    // Points into paragraph.marked, which must not grow or be reordered while these pointers are
    // in use.
    std::vector<SMarked*> marked;
    for (SMarked& reference : paragraph.marked) {
      reference.verses = MarkedVerses(m_finder, reference.reference);
      if (reference.verses.empty()) {
        // The figure goes on rising after the listing has stopped at kListed lines.
        if (m_result.unknown++ < kListed) {
          std::fprintf(m_out, "  no verse of the Bible: %s in %s: %s\n",
                       reference.reference.c_str(), entry.c_str(),
                       Around(text, reference.offset).c_str());
        }
        continue;
      }
      // The last reference kept in this paragraph; those left out do not hand on their book.
      const SMarked* before = marked.empty() ? nullptr : marked.back();
      if (IsNumberedPoint(text, reference) || EndsEarly(text, reference)) {
        ++m_result.misplaced;
        continue;
      }
      if (before != nullptr && IsContinuation(text, reference) &&
          BookOf(*before) != BookOf(reference)) {
        // A bare "7" marked "Num.3.7" after a reference to Leviticus becomes "Lev.3.7", and its
        // verses are worked out again.
        reference.reference = WithBook(reference.reference, BookOf(*before));
        reference.verses = MarkedVerses(m_finder, reference.reference);
        ++m_result.rebooked;
        // The book before may lack that place. The reference then counts as both rebooked and
        // unknown.
        if (reference.verses.empty()) {
          ++m_result.unknown;
          continue;
        }
      }
      // The first word starting at or after the marker, so a marker that opens on a blank or
      // bracket gets the word behind it. With no word left this is the size of starts.
      reference.word = static_cast<uint32_t>(std::ranges::lower_bound(starts, reference.offset) -
                                             starts.begin());
      marked.push_back(&reference);
      ++m_result.marked;
    }
    for (const STextCitation& citation : m_finder.Find(text)) {
      ++m_result.found;
      const std::vector<CitationVerseKey> verses = CitedVerses(m_finder, citation);
      // A marker may leave the book name out of the reference ("(Song
      // <ref>1:7</ref>").
      const auto first = std::ranges::find_if(marked, [&](const SMarked* m) {
        // The marker may start up to three words after the citation, provided no digit stands
        // between them. In the example the citation starts at "Song" and the marker one word
        // later.
        if (m->used || m->word < citation.word || m->word >= citation.word + kNameWords) {
          return false;
        }
        const size_t nameEnd = m->word < starts.size() ? starts[m->word] : text.size();
        return std::none_of(text.begin() + static_cast<std::ptrdiff_t>(starts[citation.word]),
                            text.begin() + static_cast<std::ptrdiff_t>(nameEnd), IsDigit);
      });
      const size_t at = citation.word < starts.size() ? starts[citation.word] : 0;
      if (first == marked.end()) {
        ++m_result.unmarked;
        Report(m_unmarked, "unmarked", entry, text, at, citation);
        continue;
      }
      std::vector<CitationVerseKey> joined;
      auto next = first;
      // Adds marked references in order until their verses equal the citation's or go beyond them.
      // If the citation covers verses 2 and 3 and the markers name one each, the first gives a
      // proper part and the second completes the match.
      for (; next != marked.end() && !(*next)->used; ++next) {
        joined.insert(joined.end(), (*next)->verses.begin(), (*next)->verses.end());
        std::ranges::sort(joined);
        joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
        // std::includes needs both lists ascending: joined is sorted above, and the citation's
        // verses keep the order in which ForEachVerse visits them.
        if (!std::ranges::includes(verses, joined) || joined == verses) break;
      }
      // On a match, next stands on the last reference taken, hence the inclusive loop and the
      // added 1.
      if (next != marked.end() && joined == verses) {
        for (auto m = first; m <= next; ++m) (*m)->used = true;
        m_result.matched += static_cast<size_t>(next - first) + 1;
      } else {
        (*first)->used = true;
        // Only the first reference is used up; the others tried stay free for later citations or
        // end in the missed list.
        ++m_result.inexact;
        Report(m_inexact, "inexact (marked " + (*first)->reference + ")", entry, text, at,
               citation);
      }
    }
    for (const SMarked* reference : marked) {
      if (reference->used) continue;
      // This counter only limits the listing; the printed total of missed or inexact references is
      // marked less matched.
      if (m_missed++ < kListed) {
        std::fprintf(m_out, "  missed %s in %s: %s\n", reference->reference.c_str(), entry.c_str(),
                     Around(text, reference->offset).c_str());
      }
    }
  }

  const SCitationCheckResult& Result() const { return m_result; }

 private:
  // Shows up to kContext units before the place and as many from it on, the latter in double
  // brackets. The place must not lie past the text's end, or substr throws. Newlines become blanks
  // to keep a report on one line.
  static std::string Around(const std::u16string& text, size_t at) {
    const size_t from = at > kContext ? at - kContext : 0;
    std::string shown = platform::ToUtf8(text.substr(from, at - from)) + "[[" +
                        platform::ToUtf8(text.substr(at, kContext)) + "]]";
    std::ranges::replace(shown, '\n', ' ');
    return shown;
  }

  // count limits the lines of one kind and is separate from the figures in m_result, which Check
  // raises itself.
  void Report(size_t& count, const std::string& kind, const std::string& entry,
              const std::u16string& text, size_t at, const STextCitation& citation) {
    if (count++ >= kListed) return;
    std::fprintf(m_out, "  %s %u %u:%u-%u:%u in %s: %s\n", kind.c_str(), citation.book,
                 citation.startChapter, citation.startVerse, citation.endChapter, citation.endVerse,
                 entry.c_str(), Around(text, at).c_str());
  }

  CTextCitationFinder& m_finder;
  std::FILE* m_out;
  SCitationCheckResult m_result;
  size_t m_missed = 0;
  size_t m_inexact = 0;
  size_t m_unmarked = 0;
};

// With nothing to measure the share is 100, which also avoids dividing by zero.
double Percent(size_t part, size_t whole) {
  return whole == 0 ? 100.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

}  // namespace

SCitationCheckResult CheckCitations(CTextCitationFinder& finder, std::istream& markedExport,
                                    std::FILE* out) {
  CChecker checker(finder, out);
  std::string entry;
  std::string line;
  while (std::getline(markedExport, line)) {
    // getline leaves the carriage return of a CRLF line end, which would otherwise end up in the
    // entry's name or the text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("$$$", 0) == 0) {
      // The name holds for the lines that follow until the next such line, and serves only to
      // label the reports.
      entry = line.substr(3);
      continue;
    }
    // Lines are taken apart one by one, so neither a paragraph nor a marked reference reaches
    // across two of them.
    for (SParagraph& paragraph : Paragraphs(line)) checker.Check(entry, paragraph);
  }
  const SCitationCheckResult& result = checker.Result();
  // matched counts marked references and found counts citations, so one citation that matches two
  // references adds 2 to the former and 1 to the latter.
  std::fprintf(out,
               "%zu paragraphs; %zu marked references (%zu more name no verse of the Bible)\n"
               "  matched %zu (%.2f%%), missed or inexact %zu\n"
               "  found %zu citations: inexact %zu, unmarked %zu\n"
               "  marker's faults: %zu numbered points, numbers of a name or chapters without "
               "their verse marked as references (left out), %zu continuations marked with "
               "another book (given the book before)\n",
               result.paragraphs, result.marked, result.unknown, result.matched,
               Percent(result.matched, result.marked), result.marked - result.matched, result.found,
               result.inexact, result.unmarked, result.misplaced, result.rebooked);
  return result;
}

}  // namespace samplelibrary
