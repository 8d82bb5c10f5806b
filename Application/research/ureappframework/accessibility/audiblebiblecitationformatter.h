#pragma once
// CAudibleBibleCitationFormatter: Bible citations of the version "ELQ" as a
// listener expects to hear them: book names chosen for speech (English
// through CEnglishPhoneticBibleBookNameInfo), numbered books with the
// language's ordinals, and spoken preludes from the framework's bundle
// ("ACCESSIBILITY_VERSE_PRELUDE", "..._RANGE_PRELUDE", "..._CHAPTER_PRELUDE",
// each with a space on either side) in place of the printed marks. A range
// within one chapter whose end verse is 255 is spoken as its start.
//
// Borrows the session's Bible information, book names and clues (the
// session must outlive it); a configuration without "ELQ" makes the
// constructor throw. Holds no state between calls; user-interface thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/biblecitation.h"

namespace sgutil {
class CSession;
}
namespace fenk {
class IBibleInfo;
class IBibleBookNameInfo;
class IBibleCluesInfo;
}  // namespace fenk
namespace ure {
class CDocumentIndexBibleCitation;
}

namespace ureappframework::accessibility {

class CEnglishPhoneticBibleBookNameInfo;

class CAudibleBibleCitationFormatter : public fenk::IBibleCitationFormatter {
 public:
  // Over the default FENK session.
  CAudibleBibleCitationFormatter(uint16_t language, int32_t style, bool upperCase,
                                 bool verseZeroWord);
  CAudibleBibleCitationFormatter(sgutil::CSession* session, uint16_t language, int32_t style,
                                 bool upperCase, bool verseZeroWord);
  ~CAudibleBibleCitationFormatter() override;
  CAudibleBibleCitationFormatter(const CAudibleBibleCitationFormatter&) = delete;
  CAudibleBibleCitationFormatter& operator=(const CAudibleBibleCitationFormatter&) = delete;

  fenk::CFENKString& Format(fenk::CFENKString& output, const fenk::CBibleCitation& citation);
  fenk::CFENKString& FormatCollection(fenk::CFENKString& output,
                                      const std::vector<fenk::CBibleCitation>& citations);
  // As FormatCollection, each entry preceded by a speech bookmark whose
  // mark is the entry's text position.
  fenk::CFENKString& FormatWithBookmarks(
      fenk::CFENKString& output, const std::vector<ure::CDocumentIndexBibleCitation>& citations);

  fenk::CFENKString& FormatCitation(fenk::CFENKString& output,
                                    const fenk::CBibleCitation& citation) override {
    return Format(output, citation);
  }
  fenk::CFENKString& FormatCitations(fenk::CFENKString& output,
                                     const std::vector<fenk::CBibleCitation>& citations) override {
    return FormatCollection(output, citations);
  }

 private:
  struct SListState;
  void AppendListEntry(fenk::CFENKString& output, const fenk::CBibleCitation& citation, bool first,
                       SListState& state);
  fenk::CFENKString BookName(const fenk::CBibleCitation& citation) const;
  fenk::CFENKString Number(uint32_t value) const;
  fenk::CFENKString Prelude(const char16_t* key) const;
  // Appends the verse; true when the verse-zero word was spoken.
  bool AppendVerse(fenk::CFENKString& output, uint8_t verse) const;
  fenk::CFENKString Upper(const fenk::CFENKString& text) const;
  uint32_t Chapters(const fenk::CBibleCitation& citation) const;

  sgutil::CSession* m_session;
  bool m_upperCase;
  bool m_verseZeroWord;
  uint16_t m_language;
  int32_t m_style;
  fenk::IBibleInfo* m_bible;
  std::unique_ptr<CEnglishPhoneticBibleBookNameInfo> m_phoneticNames;
  fenk::IBibleBookNameInfo* m_bookNames;
  fenk::IBibleCluesInfo* m_clues;
};

}  // namespace ureappframework::accessibility
