#pragma once
// CCommentaryReader: a Bible commentary as the module exporter writes its
// raw text: per entry a key line "$$$Book C:V" and the markup of the
// comment on the verses from there on. A book's title (<title
// type="x-ms"> or type="main") opens its introduction, a title "Chapter N"
// (<title type="x-s2">) a chapter; a chapter's outline is a table of rows
// (summary, verses); each entry of a chapter is a section of comment on the
// verses from its key's to the verse before the next entry's key (to the
// chapter's end for its last), most of them opened by a bold heading
// "Verses a-b" or "Verse a"; <reference>s cite Bible verses inside the
// text.

#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <string>

#include "samplelibrary/internal/exportedentries.h"
#include "samplelibrary/referencesource.h"

namespace samplelibrary {

// Documents: each book's introduction, titled with the book's name as the
// exporter names it ("I John"), and each chapter ("I John 1"); a chapter
// without a title of its own (II Kings 1) opens at its first section, and
// text before it stays in the introduction (all of II Chronicles 1). Keys:
// the title, and for a chapter "Book C:a-b" (or "Book C:a") of each
// section. Paragraphs: the title as heading, each title, outline row (its
// cells parted by a blank), section heading and paragraph of text; a
// section's heading and text carry its verses, those of its entry's key (the
// heading's numbers may say less than the entry holds), from its heading
// on, or from the entry's first paragraph of the chapter when it has no
// heading (a chapter of one entry); highlights other than bold
// are part of the text. Module headings ("$$$[ ... ]") are skipped. A key
// that is not "Book C:V" of the 66 books (BookNumber) with C at most 150, a
// tag left open, a heading (title or bold highlight) opened within another
// or not closed in its entry, or an entity that names no character throws
// std::runtime_error naming the key's line.
class CCommentaryReader final : public IReferenceSource {
 public:
  // The number of verses of a chapter (book 1 to 66), 0 when unknown: the
  // end of a chapter's last section. Without it, or when it does not know,
  // that section ends where its heading says, or at its key's verse.
  using VerseCount = std::function<uint32_t(uint32_t book, uint32_t chapter)>;
  explicit CCommentaryReader(std::istream& in, VerseCount verseCount = {})
      : m_entries(in), m_verseCount(std::move(verseCount)) {}
  bool Next(SReferenceDocument& document) override;

 private:
  struct SKey {
    uint32_t book = 0;
    std::string bookName;
    uint32_t chapter = 0;
  };
  struct SEntry {
    SKey key;
    uint32_t verse = 0;
    uint32_t line = 0;
    std::string body;
  };

  // The next entry of a verse key; false at the end.
  bool ReadNextEntry(SEntry& entry);
  // The last verse of the entry's section, given the entry after it (may
  // be null); 0 when unknown.
  uint32_t SectionEnd(const SEntry& entry, const SEntry* next) const;
  // Reads one entry's markup into the documents; its section (a chapter's
  // entry) covers the verses from its key's to `lastVerse` (0: unknown).
  void ReadEntry(const SKey& key, uint32_t verse, uint32_t lastVerse, const std::string& body);
  // Makes the open chapter document's next paragraphs the entry's section.
  void OpenSection();
  void StartDocument(const SKey& key, bool introduction);
  // Ends the paragraph of the text gathered so far (nothing when it is
  // blank); opens a document for the key first when none is open.
  void EndParagraph(const SKey& key);
  void AddParagraph(const SKey& key, std::string text);
  void EndDocument();

  internal::CExportedEntries m_entries;
  VerseCount m_verseCount;
  // The entry read ahead, whose section ends before the next one's key.
  SEntry m_current;
  bool m_hasCurrent = false;
  // The entry being read: its book and chapter, the verses of its section
  // (first 0 outside a chapter) and whether a heading opens the section.
  SKey m_entryKey;
  uint32_t m_entryFirst = 0;
  uint32_t m_entryLast = 0;
  bool m_entryHeaded = false;
  std::deque<SReferenceDocument> m_ready;
  SReferenceDocument m_document;
  bool m_open = false;
  // The open document: its book and chapter (0 for an introduction).
  uint32_t m_book = 0;
  uint32_t m_chapter = 0;
  // The open section's verses (first 0 outside a section).
  uint32_t m_firstVerse = 0;
  uint32_t m_lastVerse = 0;
  std::string m_text;
};

}  // namespace samplelibrary
