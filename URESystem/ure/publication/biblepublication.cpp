// The Bible facet of CPublication: books to documents, citations to text
// ranges, and the verse-by-verse walk of citations.

#include <algorithm>
#include <cstdint>

#include "fenkbase/document/document.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "ure/publication/publication.h"
#include "ure/search/documentindex.h"
#include "ureformats/publication/publicationfileexceptions.h"

namespace ure {

namespace {

constexpr const char16_t* kBiblePublicationSource = u"publication";
constexpr uint8_t kNoVerse = 255;

// The stored byte 255 becomes -1, which keeps it apart from 0, the value that the functions below
// read as the chapter itself or its lead text. Other values pass unchanged.
int32_t Verse(uint8_t stored) { return stored == kNoVerse ? -1 : stored; }

// The text range of a verse: the first piece's start, the last one's end.
bool VerseRange(IDocumentIndex& index, int32_t chapter, int32_t verse, int32_t& start,
                int32_t& end) {
  std::vector<IDocumentIndex::CVerseInfo> verses;
  if (!index.FindVersesByNumber(chapter, verse, verses)) return false;
  start = verses.front().GetTextStart();
  // Pieces at 100 with length 20 and at 150 with length 30 give 100 to 180, the gap between them
  // included. front and back are read unchecked, so a true answer must come with at least one
  // record.
  end = verses.back().GetTextStart() + verses.back().GetTextLength();
  return true;
}

bool ChapterRange(IDocumentIndex& index, int32_t chapter, int32_t& start, int32_t& end) {
  IDocumentIndex::CChapterInfo info;
  if (!index.FindChapterByNumber(chapter, info)) return false;
  start = info.GetTextStart();
  end = start + info.GetTextLength();
  return true;
}

}  // namespace

// Fills both directions of the book mapping on the first call; FindBookDocument and IsBookDocument
// call it before they read the tables. Without Bible info the book table is empty and every
// document is marked -1, so no book is found and no document counts as one.
void CPublication::BuildBookTables() {
  if (m_bookTablesBuilt) return;
  const uint32_t count = GetDocumentCount();
  const uint32_t books = m_bibleInfo != nullptr ? m_bibleInfo->GetBookCount() : 0;
  std::vector<int32_t> documentOfBook(books, -1);
  std::vector<int32_t> bookOfDocument;
  bookOfDocument.reserve(count);
  for (uint32_t d = 0; d < count; ++d) {
    const int32_t book = books == 0 ? -1 : GetDocumentProperties(d).GetSecondValue();
    // Books count from 1 and their slots from 0. If two documents name the same book, the later
    // one replaces the earlier; a number outside the Bible's books gets no slot.
    if (book >= 1 && static_cast<uint32_t>(book) <= books)
      documentOfBook[book - 1] = static_cast<int32_t>(d);
    bookOfDocument.push_back(book);
  }
  // The members change after the loop, and the flag last: an exception while the properties are
  // read leaves the tables unbuilt, and the next call starts again.
  m_documentOfBook = std::move(documentOfBook);
  m_bookOfDocument = std::move(bookOfDocument);
  m_bookTablesBuilt = true;
}

bool CPublication::FindBookDocument(uint32_t book, uint32_t& document) {
  BuildBookTables();
  if (book < 1 || book > m_documentOfBook.size() || m_documentOfBook[book - 1] < 0) return false;
  document = static_cast<uint32_t>(m_documentOfBook[book - 1]);
  return true;
}

bool CPublication::IsBookDocument(uint32_t document) {
  BuildBookTables();
  if (document >= m_bookOfDocument.size())
    throw CDocumentInvalidIndexException(kBiblePublicationSource, __LINE__);
  return m_bookOfDocument[document] != -1;
}

// The whole range is resolved even for one end, so a citation whose last verse the index lacks
// gives false here too.
bool CPublication::GetCitationStart(const fenk::CBibleCitation& citation, uint32_t& document,
                                    int32_t& start) {
  int32_t end = 0;
  return GetCitationRange(citation, document, start, end);
}

bool CPublication::GetCitationEnd(const fenk::CBibleCitation& citation, uint32_t& document,
                                  int32_t& end) {
  int32_t start = 0;
  return GetCitationRange(citation, document, start, end);
}

bool CPublication::GetCitationRange(const fenk::CBibleCitation& citation, uint32_t& document,
                                    int32_t& start, int32_t& end) {
  uint32_t found = 0;
  // GetDocumentIndex throws for a document without an index, so HasDocumentIndex is asked first
  // and that case becomes a plain false.
  if (!FindBookDocument(citation.GetBook(), found) || !HasDocumentIndex(found)) return false;
  const sgutil::TMngPointer<IDocumentIndex> index = GetDocumentIndex(found);
  if (!index->HasChapters() || !index->HasVerses()) return false;
  const int32_t startChapter = citation.GetStartChapter();
  const int32_t startVerse = Verse(citation.GetStartVerse());
  const int32_t endChapter = citation.GetEndChapter();
  const int32_t endVerse = Verse(citation.GetEndVerse());
  int32_t first = 0;
  int32_t last = 0;
  int32_t ignored = 0;
  if (startChapter == endChapter && startVerse == endVerse) {
    if (startVerse == 0 ? !ChapterRange(*index, startChapter, first, last)
                        : !VerseRange(*index, startChapter, startVerse, first, last)) {
      return false;
    }
  } else {
    // The ends are looked up apart, each dropping the other half of its result: 3:16 to 4:2 takes
    // the start of 3:16 and the end of 4:2. Verse 0 stands for the chapter's start here and for
    // the chapter's end below.
    if (startVerse == 0 ? !ChapterRange(*index, startChapter, first, ignored)
                        : !VerseRange(*index, startChapter, startVerse, first, ignored)) {
      return false;
    }
    if (endVerse == 0 ? !ChapterRange(*index, endChapter, ignored, last)
                      : !VerseRange(*index, endChapter, endVerse, ignored, last)) {
      return false;
    }
  }
  // The outputs are written once both ends are known, so a false answer leaves the caller's values
  // as they were.
  document = found;
  start = first;
  end = last;
  return true;
}

// Lists the (start, length) ranges to hand over for one verse. Verse 0 gives the whole chapter
// when the citation is that single point; inside a longer walk it gives just the lead text, since
// the chapter's verses follow one by one and would otherwise be handed over twice. An unknown
// chapter or verse gives an empty list, which the walk passes over.
std::vector<std::pair<int32_t, int32_t>> CPublication::VersePieces(IDocumentIndex& index,
                                                                   int32_t chapter, int32_t verse,
                                                                   bool wholeChapterAtZero) {
  std::vector<std::pair<int32_t, int32_t>> pieces;
  if (verse == 0) {
    IDocumentIndex::CChapterInfo info;
    if (!index.FindChapterByNumber(chapter, info)) return pieces;
    if (wholeChapterAtZero) {
      pieces.emplace_back(info.GetTextStart(), info.GetTextLength());
    } else if (info.GetLeadTextLength() > 0) {
      pieces.emplace_back(info.GetLeadTextStart(), info.GetLeadTextLength());
    }
    return pieces;
  }
  std::vector<IDocumentIndex::CVerseInfo> verses;
  if (index.FindVersesByNumber(chapter, verse, verses)) {
    for (const auto& v : verses) pieces.emplace_back(v.GetTextStart(), v.GetTextLength());
  }
  return pieces;
}

// m_bibleInfo must be set and the index must have chapters and verses; ProcessScriptureText checks
// both before it calls.
void CPublication::WalkCitation(const fenk::CBibleCitation& citation, uint32_t bookDocument,
                                IDocumentIndex& index, fenk::IDocument& document,
                                IScriptureTextProcessor& processor) {
  const uint32_t book = citation.GetBook();
  int32_t chapter = citation.GetStartChapter();
  int32_t verse = Verse(citation.GetStartVerse());
  const int32_t endChapter = citation.GetEndChapter();
  const int32_t endVerse = Verse(citation.GetEndVerse());
  const bool singlePoint = chapter == endChapter && verse == endVerse;
  // The walk never leaves the book, nor passes the citation's end.
  const int32_t lastChapter =
      std::min<int32_t>(endChapter, static_cast<int32_t>(m_bibleInfo->GetChapterCount(book)));
  if (chapter > endChapter || (chapter == endChapter && verse > endVerse)) return;
  std::u16string text;
  while (chapter <= lastChapter) {
    const auto pieces = VersePieces(index, chapter, verse, singlePoint);
    const bool atEnd = chapter == endChapter && verse >= endVerse;
    const uint32_t count = static_cast<uint32_t>(pieces.size());
    for (uint32_t p = 0; p < count; ++p) {
      const auto [start, length] = pieces[p];
      int32_t verseStart = 0;
      int32_t verseLength = 0;
      bool exact = false;
      IDocumentIndex::CVerseInfo found;
      // The verse's record at the piece's start hands over its printed
      // number (the record's second range), which a processor may ask to
      // have the text start after; the record's text range is the whole
      // verse, and starting after it would leave nothing.
      // A damaged index may hold any numbers: an offset that does not fit
      // is treated like a missing record.
      if (index.FindVerse(start, false, exact, found)) {
        // Taken in 64 bits because the difference of two 32-bit offsets can itself need more than
        // 32.
        const int64_t offset = int64_t{found.GetSecondStart()} - start;
        if (offset >= INT32_MIN && offset <= INT32_MAX) {
          verseStart = static_cast<int32_t>(offset);
          verseLength = found.GetSecondLength();
        }
      }
      const uint32_t flags = atEnd && p + 1 == count ? kLastPiece : 0;
      uint32_t outFlags = 0;
      // A false answer here, or flags without kWantText, skips just this piece's text and the walk
      // goes on with the next piece. A false from ProcessText ends the walk of the citation.
      if (!processor.ProcessVerse(citation, static_cast<int32_t>(bookDocument), start, length,
                                  verseStart, verseLength, static_cast<int32_t>(p),
                                  static_cast<int32_t>(count), flags, outFlags) ||
          (outFlags & kWantText) == 0) {
        continue;
      }
      const int64_t end = int64_t{start} + length;
      int64_t from = start;
      if ((outFlags & kAfterVerseRecord) != 0) {
        // A number outside the piece (a later piece of the verse) skips
        // nothing; one reaching past it leaves nothing.
        const int64_t after = int64_t{start} + verseStart + verseLength;
        if (verseStart >= 0) from = std::min(after, end);
      }
      // Offsets count bytes and a code takes two. For a piece at 1000 with length 60 whose number
      // lies at offset 0 with length 4, from is 1004 and 28 codes are asked for. With nothing left
      // the read is skipped, but ProcessText is still called, with a count of 0.
      const uint32_t codes = from < end ? static_cast<uint32_t>((end - from) / 2) : 0;
      text.assign(codes, u'\0');
      const uint32_t read =
          codes == 0 ? 0 : document.ReadText(text.data(), codes, static_cast<uint32_t>(from));
      if (!processor.ProcessText(citation, text.data(), static_cast<int32_t>(read),
                                 static_cast<int32_t>(p), static_cast<int32_t>(count))) {
        return;
      }
    }
    if (atEnd) return;
    // After the chapter's last verse comes the next chapter, at verse 0 if it has a superscription
    // and at verse 1 otherwise; verse 0 makes VersePieces give the lead text.
    if (verse < static_cast<int32_t>(m_bibleInfo->GetVerseCount(book, chapter))) {
      ++verse;
    } else {
      ++chapter;
      verse = book == m_bibleInfo->GetSuperscriptionBook() &&
                      m_bibleInfo->HasSuperscription(static_cast<uint32_t>(chapter))
                  ? 0
                  : 1;
    }
  }
}

// End is called even when an answer stops the loop early, and an empty list gives true. The index
// and document stay open from one citation to the next, so neighbouring citations of one book
// share them.
bool CPublication::ProcessScriptureText(const std::vector<fenk::CBibleCitation>& citations,
                                        IScriptureTextProcessor& processor) {
  processor.Begin(citations);
  bool answer = true;
  int32_t previousBook = -1;
  int64_t currentDocument = -1;
  sgutil::TMngPointer<IDocumentIndex> index;
  sgutil::TMngPointer<fenk::IDocument> document;
  for (const fenk::CBibleCitation& citation : citations) {
    if (!answer) break;
    if (citation.GetBook() != previousBook) {
      previousBook = citation.GetBook();
      uint32_t found = 0;
      if (!FindBookDocument(citation.GetBook(), found)) {
        currentDocument = -1;
        index.Reset();
        document.Reset();
      } else if (found != currentDocument) {
        currentDocument = found;
        index.Reset();
        document.Reset();
        if (HasDocumentIndex(found)) {
          const sgutil::TMngPointer<IDocumentIndex> opened = GetDocumentIndex(found);
          if (opened->HasChapters() && opened->HasVerses()) {
            index = opened;
            document = GetDocument(found);
          }
        }
      }
    }
    if (index != nullptr && m_bibleInfo != nullptr) {
      // A false from BeginCitation skips the walk but not EndCitation, whose answer alone decides
      // whether the loop goes on. In the branch without an index, a false from BeginCitation stops
      // the loop and EndCitation is not called.
      if (processor.BeginCitation(citation)) {
        WalkCitation(citation, static_cast<uint32_t>(currentDocument), *index, *document,
                     processor);
      }
      answer = processor.EndCitation(citation);
    } else {
      answer = processor.BeginCitation(citation);
      if (answer) answer = processor.EndCitation(citation);
    }
  }
  processor.End();
  return answer;
}

}  // namespace ure
