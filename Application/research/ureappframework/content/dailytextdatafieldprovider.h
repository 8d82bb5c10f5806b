#pragma once
// CDailyTextDataFieldProvider: writes the daily-text page of one date into
// a composite builder: the title line, the date-navigation line (previous
// week, previous day, today, next day, next week) and the day's texts, one
// heading per document. It records where each navigation link and each
// new document's text lies, for the page's links and separator lines.
//
// FormatDailyTextTitle and GetDateStringInLongFormat make the page's title
// ("Text für Montag, 3. Januar 2011").
//
// The texts' ranges come from the library's index: they are clamped to
// their document's text. A text whose publication, document or index
// cannot be had, or whose index or text does not read, is left out; the
// day's other texts still show. User-interface thread only.

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/collections/ilibrary.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"
#include "ureformats/publication/documentreference.h"

namespace ure {
class IDocumentIndex;
class IPublication;
}  // namespace ure

namespace ureappframework {

class CDailyTextDataFieldProvider
    : public CCompositeIndexedDocumentBuilder::IDataFieldProvider,
      public CCompositeIndexedDocumentBuilder::IDocumentSegmentListener {
 public:
  using SRange = std::pair<uint32_t, uint32_t>;

  // Texts in the order they are shown; the library is shared.
  CDailyTextDataFieldProvider(const sgutil::TMngPointer<ure::ILibrary>& library,
                              std::vector<ure::CDocumentDatedTextReference> texts,
                              fenk::CFENKString caption, std::u16string bundleId);

  // The date field writes the caption, the page field the whole page;
  // other names write nothing.
  void ProvideDataField(const fenk::CFENKString& fieldName,
                        CCompositeIndexedDocumentBuilder& builder) override;
  // A segment of another document than the last one starts a separator.
  void SegmentStarted(uint32_t documentId, uint32_t compositeStart, uint32_t length) override;

  // (0, 0) for a link the navigation format does not hold.
  void GetLinkRanges(SRange& previousWeek, SRange& previousDay, SRange& today, SRange& nextDay,
                     SRange& nextWeek) const;
  // Appends the separator positions, in text order.
  void GetSeparatorPositions(std::vector<uint32_t>& positions) const;
  // The navigation text with its arrow placeholders (%AAL, %AAR, %AL,
  // %AR) turned into arrow codes, in FENK codes of the language.
  static fenk::CFENKString FormatNavigationText(const std::u16string& text, uint16_t language);

  static const fenk::CFENKString& DateFieldName();
  static const fenk::CFENKString& PageFieldName();

 private:
  void WritePage(CCompositeIndexedDocumentBuilder& builder, uint16_t language);
  void WriteNavigationLine(CCompositeIndexedDocumentBuilder& builder, uint16_t language);
  void WriteText(CCompositeIndexedDocumentBuilder& builder, uint16_t language,
                 const ure::CDocumentDatedTextReference& reference, int32_t& lastId);
  std::u16string BundleText(const std::u16string& key) const;
  // The heading's citation of the text; empty when the librarian cannot
  // make one.
  fenk::CFENKString FormatHeadingCitation(ure::IPublication& publication,
                                          const ure::CDocumentDatedTextReference& reference,
                                          int32_t start, int32_t length);

  sgutil::TMngPointer<ure::ILibrary> m_library;
  std::vector<ure::CDocumentDatedTextReference> m_texts;
  fenk::CFENKString m_caption;
  SRange m_ranges[5] = {};
  std::vector<uint32_t> m_separators;
  int32_t m_lastDocumentId = -1;
  std::u16string m_bundleId;
};

// The start and length in bytes of the dated text the reference names
// (its locator is the text's start) in the document's index; false when
// the index holds none there.
bool FindDatedTextRange(ure::IDocumentIndex& index,
                        const ure::CDocumentDatedTextReference& reference, int32_t& start,
                        int32_t& length);

// The page's title: the bundle's "DAILYTEXT_TITLE" with the date for %D.
std::u16string FormatDailyTextTitle(uint16_t language, const std::tm& date);
// The date in the long form of the user's locale when it speaks the
// language, else of the language's own locale; Arabic-Indic digits for
// Arabic (language 14). Empty when the date cannot be formatted.
std::u16string GetDateStringInLongFormat(uint16_t language, const std::tm& date);

}  // namespace ureappframework
