/*
 * Builds the written form of one citation or a list by appending book name, chapter, verse and
 * range end to the caller's string. The constructor fetches the data objects and reads the
 * separators and superscription text once; formatting then only reads them. Both entry points
 * clear the output and pass each citation through Written before looking at its verses.
 * FormatCitation treats its citation alone, while FormatCitations carries the previous book,
 * chapter and verse along in locals to leave out what need not be repeated.
 */
#include "fenkboimp/bible/elqbiblecitationformatter.h"

#include <stdexcept>

#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/strings/fenktextcase.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/ibiblebooknameinfo.h"
#include "fenkboimp/bible/ibiblecluesinfo.h"
#include "fenkboimp/bible/ibibleinfo.h"

namespace fenk {

namespace {

constexpr char16_t kVersion[] = u"ELQ";
constexpr char16_t kBlank = kRegularSpaceCode;
constexpr uint8_t kNoVerse = CBibleCitation::kNoVerse;

// The first code of item 0 of a clue entry, when the entry has items and
// that item has a code: the clues refuse the first code of an empty item
// (std::out_of_range), which names no separator.
template <class Count, class First>
std::optional<char16_t> Separator(const IBibleCluesInfo& clues, Count count, First first) {
  if ((clues.*count)() == 0) return std::nullopt;
  try {
    return (clues.*first)(0);
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

// A separator the clues do not supply is left out; no default takes its place.
void Append(CFENKString& output, const std::optional<char16_t>& separator) {
  if (separator) output.push_back(*separator);
}

// Whether a citation stays within one chapter of its book.
bool WithinOneChapter(const CBibleCitation& citation, uint32_t chapters) {
  // A book with fewer than two chapters counts as one chapter whatever chapter numbers the
  // citation carries.
  return !citation.IsRange() || chapters < 2 ||
         citation.GetStartChapter() == citation.GetEndChapter();
}

// The citation as it is written: verse 0 names a Psalm's superscription,
// and in a chapter without one it stands for the chapter's first verse
// (a citation from verse 0 to verse 1 is then verse 1 alone).
CBibleCitation Written(const CBibleCitation& citation, const IBibleInfo& bible) {
  const auto superscribed = [&](uint8_t chapter) {
    return citation.GetBook() == bible.GetSuperscriptionBook() && bible.HasSuperscription(chapter);
  };
  uint8_t startVerse = citation.GetStartVerse();
  uint8_t endVerse = citation.GetEndVerse();
  // Start and end are judged separately, since a range may begin in a chapter with a
  // superscription and end in one without: 3:0 to 10:0 becomes 3:0 to 10:1 when only chapter 3 has
  // one.
  if (startVerse == CBibleCitation::kSuperscription && !superscribed(citation.GetStartChapter()))
    startVerse = 1;
  if (endVerse == CBibleCitation::kSuperscription && !superscribed(citation.GetEndChapter()))
    endVerse = 1;
  if (startVerse == citation.GetStartVerse() && endVerse == citation.GetEndVerse()) return citation;
  return CBibleCitation(citation.GetBook(), citation.GetStartChapter(), startVerse,
                        citation.GetEndChapter(), endVerse);
}

}  // namespace

CELQBibleCitationFormatter::CELQBibleCitationFormatter(sgutil::CSession* session, uint16_t language,
                                                       int32_t style, bool upperCase,
                                                       bool superscription)
    : m_session(session),
      m_language(language),
      m_style(style),
      m_upperCase(upperCase),
      m_superscription(superscription),
      m_bible(CFENKSystemObjectsProvider::GetBibleInfo(kVersion, session)),
      m_bookNames(CFENKSystemObjectsProvider::GetBibleBookNameInfo(kVersion, language, session)),
      m_clues(CFENKSystemObjectsProvider::GetBibleCluesInfo(kVersion, language, session)) {
  // This check has to come before the separators are read, because those calls dereference
  // m_clues.
  if (m_bible == nullptr || m_bookNames == nullptr || m_clues == nullptr) {
    SG_THROW(CFENKSystemNotInitializedException);
  }
  m_verseListSeparator = Separator(*m_clues, &IBibleCluesInfo::GetEntry5ItemCount,
                                   &IBibleCluesInfo::GetEntry5FirstCode);
  m_rangeSeparator = Separator(*m_clues, &IBibleCluesInfo::GetEntry7ItemCount,
                               &IBibleCluesInfo::GetEntry7FirstCode);
  m_chapterVerseSeparator = Separator(*m_clues, &IBibleCluesInfo::GetEntry8ItemCount,
                                      &IBibleCluesInfo::GetEntry8FirstCode);
  m_citationSeparator = Separator(*m_clues, &IBibleCluesInfo::GetEntry9ItemCount,
                                  &IBibleCluesInfo::GetEntry9FirstCode);
  // Left unset, m_superscriptionText makes verse 0 come out as a number everywhere. Upper can be
  // called here because the session, language and case flag are already initialized.
  if (m_superscription && m_clues->GetEntry11ItemCount() > 0) {
    // An empty text would leave verse 0 unwritten: the number stands then.
    const CFENKString text = m_clues->GetEntry11Item(0);
    if (!text.empty()) m_superscriptionText = Upper(text);
  }
}

uint32_t CELQBibleCitationFormatter::NameKind(const CBibleCitation& citation) const {
  // Style 1 gives kind 4 for 3:16-18 and kind 7 for 3:16-4:2; style 5 skips the chapter test and
  // stays 5.
  if (m_style < 0 || m_style > 2) return static_cast<uint32_t>(m_style);
  const bool within = WithinOneChapter(citation, m_bible->GetChapterCount(citation.GetBook()));
  return static_cast<uint32_t>(m_style) + (within ? 3 : 6);
}

CFENKString CELQBibleCitationFormatter::BookName(const CBibleCitation& citation) const {
  CFENKString name;
  // A name that cannot be found becomes an empty string, which FormatCitations tests for before it
  // adds a blank.
  if (!m_bookNames->GetBookName(citation.GetBook(), NameKind(citation), name)) return {};
  return Upper(name);
}

CFENKString CELQBibleCitationFormatter::Number(uint32_t value) const {
  return ULongToFENKString(value, m_language, 10);
}

CFENKString CELQBibleCitationFormatter::Upper(const CFENKString& text) const {
  return m_upperCase ? ConvertToUpperFENK(m_session, text, m_language) : text;
}

bool CELQBibleCitationFormatter::AppendVerse(CFENKString& output, uint8_t verse) const {
  // The result true means that no verse number was written, so FormatCitations has no number from
  // which a later citation could continue.
  if (verse == CBibleCitation::kSuperscription && m_superscriptionText) {
    output += *m_superscriptionText;
    return true;
  }
  output += Number(verse);
  return false;
}

void CELQBibleCitationFormatter::AppendEndInChapter(CFENKString& output,
                                                    const CBibleCitation& citation,
                                                    std::optional<uint32_t>& previousVerse) const {
  const uint8_t startVerse = citation.GetStartVerse();
  uint32_t endVerse = citation.GetEndVerse();
  if (endVerse == CBibleCitation::kSuperscription && m_superscriptionText) {
    Append(output, m_rangeSeparator);
    output += *m_superscriptionText;
    previousVerse.reset();
    return;
  }
  // A range to the end of the chapter ends at the chapter's last verse;
  // without a later verse to name, the start verse stands alone.
  if (endVerse == kNoVerse) {
    // With 21 verses in the chapter, a start at verse 20 gives an end of 21, while a start at
    // verse 21 returns here and leaves previousVerse as the caller set it. A range without a start
    // verse also adds nothing, as the chapter number already covers it.
    endVerse = m_bible->GetVerseCount(citation.GetBook(), citation.GetStartChapter());
    if (startVerse == kNoVerse || endVerse <= startVerse) return;
  }
  // Two neighbouring verses are written as a list, other ends as a range: with a comma and a
  // hyphen as separators, 16 to 17 gives "16, 17" and 16 to 18 gives "16-18". The sum is wider
  // than a byte, so a start of 255 gives 256 and does not wrap to 0.
  if (endVerse == startVerse + 1u) {
    Append(output, m_verseListSeparator);
    output.push_back(kBlank);
  } else {
    Append(output, m_rangeSeparator);
  }
  output += Number(endVerse);
  previousVerse = endVerse;
}

CFENKString& CELQBibleCitationFormatter::FormatCitation(CFENKString& output,
                                                        const CBibleCitation& asked) {
  output.clear();
  const CBibleCitation citation = Written(asked, *m_bible);
  const uint32_t chapters = m_bible->GetChapterCount(citation.GetBook());
  const uint8_t startVerse = citation.GetStartVerse();
  const uint8_t endVerse = citation.GetEndVerse();
  output += BookName(citation);
  // The chapter number is left out for a book with fewer than two chapters. The blank depends on a
  // verse or a range, so a citation of the whole book that is not a range ends with its name.
  if (chapters < 2) {
    if (startVerse != kNoVerse || citation.IsRange()) output.push_back(kBlank);
  } else {
    output.push_back(kBlank);
    output += Number(citation.GetStartChapter());
    if (startVerse != kNoVerse) Append(output, m_chapterVerseSeparator);
  }
  if (startVerse != kNoVerse) AppendVerse(output, startVerse);
  if (!citation.IsRange()) return output;

  // The end chapter is not repeated here. AppendEndInChapter reports the last verse for lists,
  // which a single citation has no use for.
  if (chapters < 2 || citation.GetEndChapter() == citation.GetStartChapter()) {
    std::optional<uint32_t> ignored;
    AppendEndInChapter(output, citation, ignored);
    return output;
  }
  Append(output, m_rangeSeparator);
  output += Number(citation.GetEndChapter());
  // Without an end verse the range closes with the bare chapter number, as in "3:16-4"; with one
  // it reads "3:16-4:2".
  if (endVerse == kNoVerse) return output;
  Append(output, m_chapterVerseSeparator);
  AppendVerse(output, endVerse);
  return output;
}

CFENKString& CELQBibleCitationFormatter::FormatCitations(
    CFENKString& output, const std::vector<CBibleCitation>& citations) {
  output.clear();
  std::optional<uint8_t> previousBook;
  // The chapter number last written: chapters fit in a byte, so no chapter
  // equals kNoChapter. (A plain number rather than an optional: the
  // optimizer's uninitialized-use check misjudges the optional here.)
  constexpr uint32_t kNoChapter = UINT32_MAX;
  uint32_t previousChapter = kNoChapter;
  std::optional<uint32_t> previousVerse;
  for (const CBibleCitation& asked : citations) {
    const CBibleCitation citation = Written(asked, *m_bible);
    const bool first = !previousBook.has_value();
    const uint32_t chapters = m_bible->GetChapterCount(citation.GetBook());
    const uint8_t startVerse = citation.GetStartVerse();
    const uint8_t endVerse = citation.GetEndVerse();
    // Whether the citation goes on after the previous verse in order.
    const bool followsVerse =
        previousVerse && startVerse != kNoVerse && startVerse > *previousVerse;

    if (!first && *previousBook == citation.GetBook()) {
      // After 3:16, a citation of 3:18 takes the list separator and adds only "18". Both 4:1
      // (another chapter) and 3:5 (not a later verse) take the citation separator, and their
      // chapter is written again below.
      if ((chapters > 1 && citation.GetStartChapter() != previousChapter) || !followsVerse) {
        Append(output, m_citationSeparator);
      } else {
        Append(output, m_verseListSeparator);
      }
      output.push_back(kBlank);
    } else {
      // Forgetting the chapter makes the new book write its own, even when the number is the same
      // as the last one of the book before.
      previousChapter = kNoChapter;
      // The output may still be empty after an earlier citation, for instance a single-chapter
      // book without a found name or a verse; a separator would then stand at the front.
      if (!first && !output.empty()) {
        Append(output, m_citationSeparator);
        output.push_back(kBlank);
      }
      // The name is written once for a run of citations from the same book, so the first of them
      // alone decides between the kinds for one chapter and across chapters.
      const CFENKString name = BookName(citation);
      if (!name.empty()) {
        output += name;
        output.push_back(kBlank);
      }
    }

    // This test must match the separator choice above: a verse may stand without its chapter only
    // where the list separator was used. A citation without a verse never counts as following, so
    // its chapter is always written.
    if ((first || citation.GetStartChapter() != previousChapter || !followsVerse) && chapters > 1) {
      output += Number(citation.GetStartChapter());
      previousChapter = citation.GetStartChapter();
      if (startVerse != kNoVerse) Append(output, m_chapterVerseSeparator);
    }
    if (startVerse != kNoVerse) {
      if (AppendVerse(output, startVerse)) {
        previousVerse.reset();
      } else {
        previousVerse = startVerse;
      }
    }

    if (citation.IsRange()) {
      // In a book of several chapters previousChapter equals the start chapter by now, either just
      // written or already the same, so this asks whether the range leaves its chapter.
      if (chapters > 1 && citation.GetEndChapter() != previousChapter) {
        Append(output, m_rangeSeparator);
        output += Number(citation.GetEndChapter());
        // The end chapter becomes the current one, so 3:16-4:2 followed by 4:5 gives "3:16-4:2,
        // 5".
        previousChapter = citation.GetEndChapter();
        if (endVerse != kNoVerse) {
          Append(output, m_chapterVerseSeparator);
          if (AppendVerse(output, endVerse)) {
            previousVerse.reset();
          } else {
            previousVerse = endVerse;
          }
        }
      } else {
        // The end verse is carried on through previousVerse: 3:16-18 followed by 3:20 gives
        // "3:16-18, 20", while a following 3:17 starts again with its chapter.
        AppendEndInChapter(output, citation, previousVerse);
      }
    }
    // The book is remembered even when its name was not found, so the next citation from it is
    // still joined as one of the same book.
    previousBook = citation.GetBook();
  }
  return output;
}

// Exceptions from the constructor pass to the caller, so a returned formatter has all three of its
// data objects.
sgutil::TMngPointer<IBibleCitationFormatter> CreateELQBibleCitationFormatter(uint16_t language,
                                                                             int32_t style,
                                                                             bool upperCase,
                                                                             bool superscription) {
  return sgutil::TMngPointer<IBibleCitationFormatter>(new CELQBibleCitationFormatter(
      GetDefaultSession(), language, style, upperCase, superscription));
}

}  // namespace fenk
