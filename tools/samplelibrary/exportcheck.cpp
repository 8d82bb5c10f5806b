/*
 * Judges whether an export was cut short by comparing how far it got with the expected chapter,
 * verse and entry counts. Both checks answer with a reason as text, empty when they find nothing
 * short. ShortBibleBook works from a finished map of last keys, while IncompleteWork reads a tally
 * that grows as documents are pulled through it, so the source must be read to its end first.
 */
#include "samplelibrary/exportcheck.h"

namespace samplelibrary {

namespace {

constexpr uint32_t kCanonBooks = 66;

std::string Place(uint32_t chapter, uint32_t verse) {
  return std::to_string(chapter) + ":" + std::to_string(verse);
}

}  // namespace

std::string ShortBibleBook(const std::map<uint32_t, SChapterVerse>& lastKeys,
                           const SBibleShape& shape) {
  for (uint32_t book = 1; book <= kCanonBooks; ++book) {
    const uint32_t chapters = shape.chapters(book);
    // An unknown chapter count gives 0:0 as the goal, which any key of the book reaches.
    const uint32_t verses = chapters == 0 ? 0 : shape.verses(book, chapters);
    const auto found = lastKeys.find(book);
    const SChapterVerse last = found == lastKeys.end() ? SChapterVerse{} : found->second;
    // With a last verse of 50:26, a book ending at 50:26 or 51:1 passes, and one ending at 50:25
    // or 49:33 falls short.
    const bool reached =
        last.chapter > chapters || (last.chapter == chapters && last.verse >= verses);
    // The second test matters when the goal is 0:0: a missing book's default 0:0 would otherwise
    // count as reached.
    if (reached && found != lastKeys.end()) continue;
    if (found == lastKeys.end()) return "book " + std::to_string(book) + " is missing";
    return "book " + std::to_string(book) + " ends at " + Place(last.chapter, last.verse) +
           ", before its last verse " + Place(chapters, verses);
  }
  return {};
}

bool CReferenceSourceTally::Next(SReferenceDocument& document) {
  if (!m_source.Next(document)) return false;
  ++m_documents;
  for (const SReferenceParagraph& paragraph : document.paragraphs) {
    if (paragraph.book == 0) continue;
    // Keeps the furthest chapter, not the latest: after book 2 chapter 1, a paragraph on book 1
    // chapter 3 changes nothing.
    if (paragraph.book > m_lastBook ||
        (paragraph.book == m_lastBook && paragraph.chapter > m_lastChapter)) {
      m_lastBook = paragraph.book;
      m_lastChapter = paragraph.chapter;
    }
  }
  return true;
}

std::string IncompleteWork(const CReferenceSourceTally& tally, bool commentary,
                           const SBibleShape& shape, uint32_t moduleEntries) {
  if (tally.GetDocuments() == 0) return "it holds no entry";
  if (commentary) {
    const uint32_t chapters = shape.chapters(kCanonBooks);
    if (tally.GetLastBook() < kCanonBooks ||
        (tally.GetLastBook() == kCanonBooks && tally.GetLastChapter() < chapters)) {
      return "its sections end at book " + std::to_string(tally.GetLastBook()) + " chapter " +
             std::to_string(tally.GetLastChapter()) + ", before book " +
             std::to_string(kCanonBooks) + " chapter " + std::to_string(chapters);
    }
  }
  // Compared by subtracting from the module's count: no product of two
  // counts taken from outside.
  if (moduleEntries != 0 && tally.GetDocuments() < moduleEntries - moduleEntries / 10) {
    // Of 100 entries at least 90 must be there, so 89 end up here. The division rounds down, so a
    // module of 9 entries must have all 9.
    return "it holds " + std::to_string(tally.GetDocuments()) + " of the module's " +
           std::to_string(moduleEntries) + " entries";
  }
  return {};
}

}  // namespace samplelibrary
