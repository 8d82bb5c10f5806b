#pragma once
// The context texts that a research document shows in the tooltip of a
// link: the cited Bible verses, the text of a footnote, reference footnote
// or question, the target of a web link, and the list or passage of a
// publication citation. Every provider but the web-link one reads the
// index, library and publications only when its text is first asked for
// and keeps what it found, so one made for a link the pointer merely
// crosses costs a copy of its arguments. None of them shows a message box:
// they run from the tooltip timer and from read-aloud iterators.
// User-interface thread only.

#include <cstdint>
#include <vector>

#include "fenkapputil/icontexttextprovider.h"
#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbrowser/model/textlink.h"
#include "sgutil/core/mngpointer.h"
#include "ure/search/idocumentindex.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"

namespace ureappframework {

// Cited verses: one citation at most 50 verses, wrapped; several one line
// each (also at most 50 verses each, since only the first line shows).
// The citations are the index's at a text link, or those of an image-map
// hot spot (none unless it cites Bible verses).
class CBibleCitationContextTextProvider final : public fenkapputil::IContextTextProvider {
 public:
  CBibleCitationContextTextProvider(
      const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects);
  CBibleCitationContextTextProvider(
      const ureapputil::CMultimediaMapLinkInfo& mapLink,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects);
  fenk::CFENKString GetText() override;
  // The Bible's language; the library's without a Bible (0xFFFF without
  // either), since the tooltip asks before any text is computed.
  int32_t GetLanguage() override;
  bool IsSingleBlock() override;

  static constexpr uint32_t kVerseLimit = 50;
  static constexpr uint32_t kBuilderOptions = 0x0CA2;

 private:
  void Compute();

  fenk::CTextLink m_link;
  ureapputil::CMultimediaMapLinkInfo m_mapLink;
  bool m_fromMap = false;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_objects;
  fenk::CFENKString m_text;
  bool m_wraps = false;
  bool m_computed = false;
};

// The text a footnote (reference footnote, question) mark of the shown
// document points to; the index's records lie in the document itself.
class CNoteContextTextProvider : public fenkapputil::IContextTextProvider {
 public:
  enum class EKind { kFootnote, kReferenceFootnote, kQuestion };
  CNoteContextTextProvider(EKind kind, const fenk::CTextLink& link,
                           const sgutil::TMngPointer<fenk::IDocument>& document,
                           const sgutil::TMngPointer<ure::IDocumentIndex>& index);
  fenk::CFENKString GetText() override;
  int32_t GetLanguage() override;
  bool IsSingleBlock() override { return true; }

 private:
  EKind m_kind;
  fenk::CTextLink m_link;
  sgutil::TMngPointer<fenk::IDocument> m_document;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  fenk::CFENKString m_text;
  bool m_computed = false;
};

class CFootnoteContextTextProvider final : public CNoteContextTextProvider {
 public:
  CFootnoteContextTextProvider(const fenk::CTextLink& link,
                               const sgutil::TMngPointer<fenk::IDocument>& document,
                               const sgutil::TMngPointer<ure::IDocumentIndex>& index)
      : CNoteContextTextProvider(EKind::kFootnote, link, document, index) {}
};
class CReferenceFootnoteContextTextProvider final : public CNoteContextTextProvider {
 public:
  CReferenceFootnoteContextTextProvider(const fenk::CTextLink& link,
                                        const sgutil::TMngPointer<fenk::IDocument>& document,
                                        const sgutil::TMngPointer<ure::IDocumentIndex>& index)
      : CNoteContextTextProvider(EKind::kReferenceFootnote, link, document, index) {}
};
// Every question text of the mark, one a paragraph.
class CQuestionTextContextTextProvider final : public CNoteContextTextProvider {
 public:
  CQuestionTextContextTextProvider(const fenk::CTextLink& link,
                                   const sgutil::TMngPointer<fenk::IDocument>& document,
                                   const sgutil::TMngPointer<ure::IDocumentIndex>& index)
      : CNoteContextTextProvider(EKind::kQuestion, link, document, index) {}
};

// The descriptions of the documents a text citation names, one a
// paragraph; a document this library does not hold gives an empty item.
class CTextCitationContextTextProvider final : public fenkapputil::IContextTextProvider {
 public:
  CTextCitationContextTextProvider(
      const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects);
  fenk::CFENKString GetText() override;
  // The library's language (0xFFFF without one).
  int32_t GetLanguage() override;
  bool IsSingleBlock() override { return true; }

 private:
  fenk::CTextLink m_link;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_objects;
  fenk::CFENKString m_text;
  bool m_computed = false;
};

// A web link's target: the link's codes after its two leading ones up to
// the 0xFBE5 that ends the target part; empty without one. Read at once.
class CGeneralLinkContextProvider final : public fenkapputil::IContextTextProvider {
 public:
  CGeneralLinkContextProvider(const fenk::CTextLink& link, fenk::IDocument& document);
  fenk::CFENKString GetText() override { return m_text; }
  int32_t GetLanguage() override { return m_language; }
  bool IsSingleBlock() override { return false; }

 private:
  fenk::CFENKString m_text;
  int32_t m_language = 0;
};

// A publication citation (link kinds 3 and 4): a single available target
// shows its passage under a caption, wrapped; several show one line each,
// the places of one document as a run. Gathers again while it found
// nothing. Inaccessible citations are dropped without a message. The
// citations are those of a text link, or of an image-map hot spot that
// cites a publication.
class CPublicationReferenceContextTextProvider final : public fenkapputil::IContextTextProvider {
 public:
  CPublicationReferenceContextTextProvider(
      const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects);
  CPublicationReferenceContextTextProvider(
      const ureapputil::CMultimediaMapLinkInfo& mapLink,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects);
  fenk::CFENKString GetText() override;
  // The library's language (0xFFFF without one).
  int32_t GetLanguage() override;
  bool IsSingleBlock() override;

 private:
  void Gather();

  fenk::CTextLink m_link;
  ureapputil::CMultimediaMapLinkInfo m_mapLink;
  bool m_fromMap = false;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_objects;
  fenk::CFENKString m_text;
  bool m_wraps = false;
  bool m_gathered = false;
};

// Appends an item: one 0xFB68 before it unless the text is empty or
// already ends in one.
void AppendContextItem(fenk::CFENKString& text, const fenk::CFENKString& item);

// One line of a publication citation's context: entries that share a key
// other than -1 and follow each other form a run, of which each line is the
// format with "%t" its own text and "%n" its number in the run.
struct SContextEntry {
  int32_t key = -1;
  fenk::CFENKString text;
};
// Plain entries are separated by one 0xFB68; every line of a run ends in
// one. The format's placeholders are filled in one pass, as plain text.
fenk::CFENKString AssembleContextEntries(const std::vector<SContextEntry>& entries,
                                         const std::u16string& format, uint16_t language);

// The context of an image-map hot spot: its cited verses (target kind 3)
// or its cited publication (target kind 2); empty for other hot spots.
sgutil::TMngPointer<fenkapputil::IContextTextProvider> CreateMapLinkContextTextProvider(
    const ureapputil::CMultimediaMapLinkInfo& mapLink,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects);

// Registers a factory for link kinds 0 (Bible citation), 1 (footnote),
// 2 (reference footnote), 3 and 4 (publication citation), 6 (question
// text), 8 (text citation) and 9 (web link) with the
// browser's link context registry. Idempotent.
void RegisterContextTextProviders();

}  // namespace ureappframework
