#pragma once
// CCommentaryReader: a Bible commentary as the module exporter writes its
// raw text: per entry a key line "$$$Book C:V" and the markup of the
// comment on the verses from there on. A book's title (<title
// type="x-ms"> or type="main") opens its introduction, a title "Chapter N"
// (<title type="x-s2">) a chapter; a chapter's outline is a table of rows
// (summary, verses); each section opens with a bold heading "Verses a-b" or
// "Verse a", and <reference>s cite Bible verses inside the text.

#include <cstdint>
#include <deque>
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
// section's heading and text carry its verses; highlights other than bold
// are part of the text. Module headings ("$$$[ ... ]") are skipped. A key
// that is not "Book C:V" of the 66 books (BookNumber) with C at most 150, a
// tag left open, a heading (title or bold highlight) opened within another
// or not closed in its entry, or an entity that names no character throws
// std::runtime_error naming the key's line.
class CCommentaryReader final : public IReferenceSource {
 public:
  explicit CCommentaryReader(std::istream& in) : m_entries(in) {}
  bool Next(SReferenceDocument& document) override;

 private:
  struct SKey {
    uint32_t book = 0;
    std::string bookName;
    uint32_t chapter = 0;
  };

  // Reads one entry's markup into the documents.
  void ReadEntry(const SKey& key, const std::string& body);
  void StartDocument(const SKey& key, bool introduction);
  // Ends the paragraph of the text gathered so far (nothing when it is
  // blank); opens a document for the key first when none is open.
  void EndParagraph(const SKey& key);
  void AddParagraph(const SKey& key, std::string text);
  void EndDocument();

  internal::CExportedEntries m_entries;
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
