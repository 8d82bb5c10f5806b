#pragma once
// CVerseCitationIndex: for one library, which Bibles it holds (the
// publications of its Bible category, a volume set replaced by its
// volumes), whether a verse occurs in any of them, and where.
//
// Verses are numbered by a Bible verse table (the process-wide "ELQ" table
// unless one is given). A book's verses are read from every listed Bible
// the first time any verse of that book is asked; later questions are a
// bit test. A book document's verses are those of its chapter and verse
// area that have text; a document without that area gives its Bible
// citation entries instead, where an entry without a verse (verse byte
// 255) stands for its chapter's verse 1. A book, chapter or verse the table does not have
// answers false and finds no places: callers pass numbers from events,
// queries and links as they come.
//
// A Bible that cannot be provided (ure::CPublicationNotAvailableException)
// is skipped; other failures of the library pass on. The library is held
// for the life of the index. One thread at a time, no locks.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "sgutil/core/mngpointer.h"

namespace fenkapputil {
class CBibleVerseTable;
}

namespace ure {
class ILibrary;
class IPublication;
class IPublicationCollection;
class IReferenceWorkCollection;
}  // namespace ure

namespace ureapputil {

// One place of a verse: the Bible's entry, its document, the position value
// of the citation entry in that document and the verse's number.
struct SVersePlace {
  uint32_t publication;
  uint32_t document;
  int32_t position;
  uint32_t verse;
  bool operator==(const SVersePlace&) const = default;
};

class CVerseCitationIndex {
 public:
  // The table, when given, must outlive the index.
  explicit CVerseCitationIndex(sgutil::TMngPointer<ure::ILibrary> library);
  CVerseCitationIndex(sgutil::TMngPointer<ure::ILibrary> library,
                      const fenkapputil::CBibleVerseTable& table);
  CVerseCitationIndex(const CVerseCitationIndex&) = delete;
  CVerseCitationIndex& operator=(const CVerseCitationIndex&) = delete;

  // The library's Bible entries, fixed when the index was made.
  const std::vector<uint32_t>& GetBiblePublications() const { return m_bibles; }

  // Verse -1 (or 255) for none: the chapter's verse 1.
  bool HasVerse(int32_t book, int32_t chapter, int32_t verse);
  // Appends the verse's places in every listed Bible, Bible by Bible.
  void CollectVerseDocuments(int32_t book, int32_t chapter, int32_t verse,
                             std::vector<SVersePlace>& places);
  // For one Bible entry of a reference-work collection in the library's
  // language: appends the places of the verse numbers first to last.
  void CollectEntryVerseDocuments(ure::IReferenceWorkCollection& collection, uint32_t entry,
                                  int32_t book, uint32_t first, uint32_t last,
                                  std::vector<SVersePlace>& places);

  // Which documents of the library cite a verse, or with verse 0 the whole
  // chapter, as the library index lists them. A Bible's own verses are its
  // text, not citations of it: the listed Bibles are left out. A citing
  // place is the start of the paragraph that cites; its verse is the
  // cited verse's number (a chapter's: its verse 1). Failures of the
  // library index pass on.
  bool HasCitingDocuments(int32_t book, int32_t chapter, int32_t verse);
  // Appends, in the index's order.
  void FindCitingDocuments(int32_t book, int32_t chapter, int32_t verse,
                           std::vector<SVersePlace>& places);

 private:
  std::optional<uint32_t> VerseNumber(int32_t book, int32_t chapter, int32_t verse) const;
  // The publication of the entry, empty when it is absent or cannot be
  // provided.
  static sgutil::TMngPointer<ure::IPublication> Provide(ure::IPublicationCollection& collection,
                                                        uint32_t entry);
  void CollectRange(ure::IPublication& publication, uint32_t entry, uint32_t book, uint32_t first,
                    uint32_t last, std::vector<SVersePlace>& places) const;
  void BuildBibleList();

  sgutil::TMngPointer<ure::ILibrary> m_library;
  const fenkapputil::CBibleVerseTable& m_table;
  std::vector<uint32_t> m_bibles;
  std::vector<bool> m_verses;
  std::vector<bool> m_books;
  // Answers of HasCitingDocuments, by book, chapter and verse.
  std::map<uint32_t, bool> m_cited;
};

}  // namespace ureapputil
