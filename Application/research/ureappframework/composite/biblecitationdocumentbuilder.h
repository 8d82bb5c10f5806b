#pragma once
// CBibleCitationDocumentBuilder: writes the text of a list of Bible
// citations, each with a heading, as the Bible publication walks them
// (ure::IBiblePublication::ProcessScriptureText): either into a composite
// builder, where verse text becomes ranges of the Bible's book documents
// (copied, or left in place when longer than the builder's copy limit), or
// into one caption string, as literal text.
//
// The options word selects where the heading goes and how it is made (see
// the k... constants). Failures of the Bible publication, of the document
// reads and of the composite builder pass through. One builder serves one
// walk; it is used on the walk's thread.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/biblecitation.h"
#include "sgutil/core/mngpointer.h"
#include "ure/publication/ipublication.h"

namespace appframework {
class IProgressMonitor;
}

namespace fenk {
class IBibleInfo;
class IBibleVerseFormatInfo;
class IDocument;
}  // namespace fenk

namespace ure {
class IDocumentIndex;
class ILibrary;
}  // namespace ure

namespace ureappframework {

class CCompositeIndexedDocumentBuilder;

class CBibleCitationDocumentBuilder : public ure::IBiblePublication::IScriptureTextProcessor {
 public:
  // Heading first, trimmed, then 0xFB93.
  static constexpr uint32_t kHeadingFirstOwnLine = 0x1;
  // Heading first (again when kHeadingFirstOwnLine is set too).
  static constexpr uint32_t kHeadingFirst = 0x2;
  // The citation starts with 0xFA9E and its heading follows its text.
  static constexpr uint32_t kHeadingLast = 0x4;
  // Citation formatter styles 0, 1, 2; the first bit set wins.
  static constexpr uint32_t kStyle0 = 0x8;
  static constexpr uint32_t kStyle1 = 0x10;
  static constexpr uint32_t kStyle2 = 0x20;
  static constexpr uint32_t kUpperCase = 0x40;
  static constexpr uint32_t kHeadingMarks = 0x80;
  static constexpr uint32_t kCitationMarks = 0x100;
  static constexpr uint32_t kSeparateCitations = 0x200;
  static constexpr uint32_t kKeepVerseNumbers = 0x400;
  static constexpr uint32_t kBoldHeading = 0x800;
  static constexpr uint32_t kBibleSymbolInHeading = 0x1000;
  static constexpr uint32_t kNoMaximum = 0xFFFFFFFF;

  // The builder, the caption, the library and the monitor are borrowed or
  // shared for the walk. The Bible data of the version "ELQ" comes from
  // the default FENK session.
  CBibleCitationDocumentBuilder(const sgutil::TMngPointer<ure::IBiblePublication>& bible,
                                const sgutil::TMngPointer<ure::ILibrary>& library,
                                uint16_t language, CCompositeIndexedDocumentBuilder* builder,
                                uint32_t options, bool strip, uint32_t maximumVerses,
                                appframework::IProgressMonitor* monitor);
  CBibleCitationDocumentBuilder(const sgutil::TMngPointer<ure::IBiblePublication>& bible,
                                const sgutil::TMngPointer<ure::ILibrary>& library,
                                uint16_t language, fenk::CFENKString* caption, uint32_t options,
                                bool strip, uint32_t maximumVerses,
                                appframework::IProgressMonitor* monitor);
  ~CBibleCitationDocumentBuilder() override;
  CBibleCitationDocumentBuilder(const CBibleCitationDocumentBuilder&) = delete;
  CBibleCitationDocumentBuilder& operator=(const CBibleCitationDocumentBuilder&) = delete;

  // The composite position at which each citation starts (builder variant).
  void GetCitationStarts(std::vector<uint32_t>& starts) const { starts = m_citationStarts; }

  void Begin(const std::vector<fenk::CBibleCitation>& citations) override;
  bool BeginCitation(const fenk::CBibleCitation& citation) override;
  bool EndCitation(const fenk::CBibleCitation& citation) override;
  bool ProcessVerse(const fenk::CBibleCitation& citation, int32_t bookDocument, int32_t pieceStart,
                    int32_t pieceLength, int32_t verseStart, int32_t verseLength,
                    int32_t piecePosition, int32_t pieceCount, uint32_t flags,
                    uint32_t& outFlags) override;
  bool ProcessText(const fenk::CBibleCitation& citation, const char16_t* codes, int32_t count,
                   int32_t piecePosition, int32_t pieceCount) override;
  void End() override;

 private:
  void Append(const fenk::CFENKString& text);
  void AppendHeading(const fenk::CBibleCitation& citation);
  // The citation from verse 1 where it names a superscription (verse 0)
  // that the Bible's text lacks.
  fenk::CBibleCitation AsTheTextHasIt(const fenk::CBibleCitation& citation);
  bool StartsParagraph() const;
  void VerseDone(bool lastPiece);
  const fenk::IBibleVerseFormatInfo& VerseFormat();
  void WritePiece(int32_t start, const std::u16string& text, bool lastOfCitation);

  sgutil::TMngPointer<ure::IBiblePublication> m_bible;
  sgutil::TMngPointer<ure::ILibrary> m_library;
  uint16_t m_language;
  CCompositeIndexedDocumentBuilder* m_builder = nullptr;
  fenk::CFENKString* m_caption = nullptr;
  uint32_t m_options;
  bool m_strip;
  uint32_t m_maximumVerses;
  appframework::IProgressMonitor* m_monitor;
  const fenk::IBibleInfo* m_bibleInfo;
  const fenk::IBibleVerseFormatInfo* m_verseFormat = nullptr;
  sgutil::TMngPointer<fenk::IBibleCitationFormatter> m_formatter;

  bool m_continue = true;
  fenk::CFENKString m_pending;
  uint32_t m_citationTotal = 0;
  uint32_t m_citationsDone = 0;
  uint32_t m_citationsBegun = 0;
  uint32_t m_versesDone = 0;
  bool m_firstVerse = true;
  bool m_hasBook = false;
  uint8_t m_book = 0;
  int32_t m_chapter = 0;
  int32_t m_verse = 0;
  int64_t m_currentDocument = -1;
  sgutil::TMngPointer<fenk::IDocument> m_document;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  std::vector<uint32_t> m_citationStarts;
};

}  // namespace ureappframework
