#pragma once
// CExportedModuleReader: the verses of a Bible module as its exporter
// writes them in plain text: per entry a key line "$$$Book C:V", then the
// entry's lines.

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "samplelibrary/exportcheck.h"
#include "samplelibrary/internal/exportedentries.h"
#include "samplelibrary/versesource.h"

namespace samplelibrary {

// Runs of blanks (spaces, tabs, line ends, no-break spaces) as one space,
// trimmed at both ends.
std::string NormalizeWhitespace(const std::string& text);

// The text of a verse written in the module's markup as a printed Bible
// shows it: the tags dropped (a word's markup with its lexicon numbers
// among them), notes, titles and speakers' labels left out, and a word
// boundary kept where an element other than a word's own markup stood
// between two words ("God<note>…</note>created" is "God created"). Text
// without markup is taken as it is; markup that is not closed or an
// unknown entity throws std::runtime_error.
std::string VerseText(const std::string& markup);

// The number (1 to 66) of a book as the exporter names it ("I Samuel",
// "Song of Solomon", "Revelation of John"); 0 for a book outside the
// 66-book canon.
uint32_t BookNumber(const std::string& exportedName);
// The exporter's name of a canonical book (1 to 66); empty for any other.
std::string ExportedBookName(uint32_t book);

// Reads the exporter's output, the verses' markup read by VerseText. Headings of the module and its
// testaments ("$$$[ ... ]"), entries of verse 0 (chapter and book
// introductions, psalm titles) and empty verses are skipped; the paragraph
// mark that opens some verses and the markers that stripping the markup
// leaves before a word ("\nd LORD") are not part of the text. Books
// outside the canon (BookNumber 0) are left out and listed. A key line that
// is not "Book C:V" throws std::runtime_error naming its line number.
class CExportedModuleReader final : public IVerseSource {
 public:
  explicit CExportedModuleReader(std::istream& in) : m_entries(in) {}
  bool Next(SVerse& verse) override;
  // The books left out so far, in the order met.
  const std::vector<std::string>& GetOmittedBooks() const { return m_omitted; }
  // Each canonical book's last key read so far (chapter and verse), empty
  // verses included: where the export of the book ends.
  const std::map<uint32_t, SChapterVerse>& GetLastKeys() const { return m_lastKeys; }

 private:
  internal::CExportedEntries m_entries;
  std::vector<std::string> m_omitted;
  std::map<uint32_t, SChapterVerse> m_lastKeys;
};

}  // namespace samplelibrary
