#pragma once
// Whether a module's export holds all that the module has. The exporter
// writes every verse of a Bible in order, an empty one as a key alone, and
// a commentary's sections in the Bible's order; an export cut short (a
// killed exporter, a file truncated while it was read) stops early and
// would otherwise become the library, stamped current and kept.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "samplelibrary/referencesource.h"

namespace samplelibrary {

struct SChapterVerse {
  uint32_t chapter = 0;
  uint32_t verse = 0;
};

// The numbering the library follows: the chapters of a book (1 to 66), and
// the verses of a chapter; 0 when unknown.
struct SBibleShape {
  std::function<uint32_t(uint32_t book)> chapters;
  std::function<uint32_t(uint32_t book, uint32_t chapter)> verses;
};

// Empty when every book of the canon (1 to 66) reaches its last chapter and
// that chapter's last verse (a book that numbers more verses than the shape
// reaches it too); otherwise names the first book that falls short and
// where its export ends. `lastKeys`: each book's last key.
std::string ShortBibleBook(const std::map<uint32_t, SChapterVerse>& lastKeys,
                           const SBibleShape& shape);

// Hands on the documents of a source, counting them and noting the last
// Bible chapter their paragraphs comment on.
class CReferenceSourceTally final : public IReferenceSource {
 public:
  explicit CReferenceSourceTally(IReferenceSource& source) : m_source(source) {}
  bool Next(SReferenceDocument& document) override;
  uint32_t GetDocuments() const { return m_documents; }
  // Book 0 when no paragraph comments on a verse.
  uint32_t GetLastBook() const { return m_lastBook; }
  uint32_t GetLastChapter() const { return m_lastChapter; }

 private:
  IReferenceSource& m_source;
  uint32_t m_documents = 0;
  uint32_t m_lastBook = 0;
  uint32_t m_lastChapter = 0;
};

// Empty when the work's export is whole; otherwise why not: it holds no
// document; a commentary's sections end before the last chapter of the
// Bible's last book; or it holds fewer than nine in ten of the module's
// entries (`moduleEntries`, 0 when not known).
std::string IncompleteWork(const CReferenceSourceTally& tally, bool commentary,
                           const SBibleShape& shape, uint32_t moduleEntries);

}  // namespace samplelibrary
