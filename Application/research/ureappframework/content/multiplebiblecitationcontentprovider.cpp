/*
 * Turns a stored list of passages into one generated page while the constructor runs. Each passage
 * is resolved to a byte range in a book document before anything is written; then its caption, a
 * break, its verses and a second break go through the builder into a composite stream. That stream
 * next gets its page properties and is opened as the document and index, so these steps must stay
 * in this order. Verses whose document id is known are appended as a range of their document, the
 * others as copied text.
 */
#include "ureappframework/content/multiplebiblecitationcontentprovider.h"

#include <algorithm>

#include "appframework/parts/ieditorinput.h"
#include "fenkapputil/bibleversetable.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"
#include "ure/collections/ilibrary.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/publication/ipublication.h"
#include "ure/publication/publicationreferenceformatinfo.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/views/ilibrarytheme.h"
#include "ureappframework/composite/compositedocumentindex.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/captionsuppliers.h"

namespace ureappframework {

namespace bible_passages {

// Closes the caption line and the verses of a passage, whereas the code below is written once, to
// end the page.
constexpr char16_t kParagraphEnd = 0xFB68;
constexpr char16_t kLastParagraphEnd = 0xFB6A;
constexpr uint16_t kNoLanguage = 0xFFFF;

fenk::CFENKString Codes(std::initializer_list<char16_t> codes) { return fenk::CFENKString(codes); }

// One passage as the Bible places it, read before anything is written so
// that a passage that cannot be placed leaves no trace.
struct SPlacedPassage {
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  ure::CDocumentReference reference;
  sgutil::TMngPointer<fenk::IDocument> document;
  // -1 means no id is known, and AppendPassage then copies the verses instead of referring to
  // their document.
  int32_t documentId = -1;
  // Start and length count bytes, two to a code; PlacePassage leaves both even and inside the
  // document's text.
  uint32_t start = 0;
  uint32_t length = 0;
  uint16_t language = 0;
};

// Fills placed step by step, so its fields count only when the answer is true. It may also leave
// by an exception, which AppendPassage treats as a passage that cannot be placed.
bool PlacePassage(const CMultipleBibleCitationDocumentEditorInput::SPassage& passage,
                  const std::vector<sgutil::TMngPointer<ure::IBiblePublication>>& bibles,
                  const std::vector<ure::CPublicationReference>& references,
                  SPlacedPassage& placed) {
  // The Bible number indexes two parallel lists, so it must fit both. Negative verses have to stop
  // here, because the casts below would turn -1 into 4294967295.
  if (passage.bible < 0 || static_cast<size_t>(passage.bible) >= bibles.size() ||
      static_cast<size_t>(passage.bible) >= references.size() || passage.firstVerse < 0 ||
      passage.lastVerse < passage.firstVerse) {
    return false;
  }
  placed.bible = bibles[static_cast<size_t>(passage.bible)];
  if (placed.bible == nullptr) return false;
  const fenk::CBibleCitation citation = fenkapputil::CBibleVerseTable::GetInstance().GetCitation(
      static_cast<uint32_t>(passage.firstVerse), static_cast<uint32_t>(passage.lastVerse));
  uint32_t number = 0;
  // Starting at -1 makes a range that the Bible reports as found but leaves unset fail the check
  // below.
  int32_t start = -1;
  int32_t end = -1;
  if (!placed.bible->GetCitationRange(citation, number, start, end) || start < 0 || end < start) {
    return false;
  }
  const ure::CPublicationReference& publication = references[static_cast<size_t>(passage.bible)];
  placed.reference = ure::CDocumentReference(
      static_cast<int32_t>(number), publication.GetPublication(), publication.GetCollection());
  placed.document = placed.bible->GetDocument(number);
  if (placed.document == nullptr) return false;
  // The id is optional: a book without an index, or an index without an id, is still placed.
  if (placed.bible->HasDocumentIndex(number)) {
    const sgutil::TMngPointer<ure::IDocumentIndex> index = placed.bible->GetDocumentIndex(number);
    if (index != nullptr && !index->GetDocumentID(placed.documentId)) placed.documentId = -1;
  }
  // The range comes from the Bible's index data: only codes of the book
  // are ever read.
  const uint32_t textLength = placed.document->GetTextLength() & ~uint32_t{1};
  // With start 100, end 207 and a text of 151 bytes, textLength is 150, the start stays 100 and
  // the length is the smaller of 107 and 50, so 50. Clamping the start first keeps textLength -
  // placed.start from wrapping below zero; a start past the end gives length 0.
  placed.start = std::min(static_cast<uint32_t>(start) & ~uint32_t{1}, textLength);
  placed.length =
      std::min(static_cast<uint32_t>(end - start), textLength - placed.start) & ~uint32_t{1};
  placed.language = placed.bible->GetLanguage();
  return true;
}

}  // namespace bible_passages

CMultipleBibleCitationDocumentBrowserContentProvider::
    CMultipleBibleCitationDocumentBrowserContentProvider(appframework::IEditorInput* input) {
  // An input that is null or not adaptable leaves m_input null and is refused by the check below.
  if (auto* adaptable = dynamic_cast<appframework::IAdaptable*>(input); adaptable != nullptr) {
    // This cast has no run-time check, so it relies on the adapter being of the type asked for.
    m_input = static_cast<CMultipleBibleCitationDocumentEditorInput*>(
        adaptable->GetAdapter(typeid(CMultipleBibleCitationDocumentEditorInput)));
  }
  if (m_input == nullptr || m_input->GetResearchObjectsProvider() == nullptr) {
    throw sgutil::CException(u"The editor input holds no Bible passages.",
                             u"multiplebiblecitationcontentprovider", __LINE__);
  }
  m_researchObjects = m_input->GetResearchObjectsProvider();
  const uint16_t language = LibraryLanguage();

  sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
  fenk::WriteEmptyFENKDocument(*storage, 80, 0);
  sgutil::TMngPointer<CCompositeDocumentStream> stream(
      new CCompositeDocumentStream(storage, 512, true, 0));
  stream->SetLanguage(language);
  {
    // The braces end the builder's life before the stream gets its properties and is opened.
    CCompositeIndexedDocumentBuilder builder(stream);
    const std::vector<CMultipleBibleCitationDocumentEditorInput::SPassage>& passages =
        m_input->GetPassages();
    // With no passages the Bible lists are not fetched, and the closing code below is the only
    // text appended.
    if (!passages.empty()) {
      const auto bibles = m_researchObjects->GetBibles();
      const auto references = m_researchObjects->GetBibleReferences();
      // A false answer just leaves that passage out; the loop goes on with the next.
      for (const auto& passage : passages)
        AppendPassage(builder, language, passage, bibles, references);
    }
    builder.AppendText(language, bible_passages::Codes({bible_passages::kLastParagraphEnd}));
    builder.WriteTableOfContents();
  }
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects->GetLibrary();
    if (library != nullptr && library->GetThemeCount() > 0) {
      const sgutil::TMngPointer<ure::ILibraryTheme> theme = library->GetTheme(0);
      if (theme != nullptr) m_styleInfo = theme->GetDefaultStyle();
    }
  } catch (const sgutil::CException&) {
    // Without the theme's styles the passages show in the default style.
  }
  WritePageProperties(
      *stream,
      fenk::UnicodeToFENK(FrameworkBundleText(u"MULTIPLE_ARTICLE_SCRIPTURES"), language, 1),
      language);
  const bool valid = OpenCompositeIndexedDocument(
      m_researchObjects->GetResearchConfiguration(), stream, ure::CResearchDocumentProperties(),
      m_document, m_documentIndex, nullptr, m_researchObjects->GetLibraryId());
  // A page that does not open raises no error here: the constructor ends early, without an index
  // and without setting a caption supplier or reference format.
  if (!valid) {
    m_documentIndex.Reset();
    return;
  }
  // The document carries no title of its own: copied text is captioned by
  // the affixes alone.
  fenk::CFENKString prefix;
  fenk::CFENKString suffix;
  GetCaptionAffixes(language, prefix, suffix);
  m_captionSupplier.Reset(new ureapputil::CResearchCaptionSupplier(
      sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier>(
          new ureapputil::CCaptionedDocumentDescriptionSupplier(fenk::CFENKString(), prefix,
                                                                suffix)),
      5));
  try {
    m_referenceFormatInfo.Reset(new ure::CPublicationReferenceFormatInfo(
        sgutil::TMngPointer<fenk::IPubCluesInfo>(new fenk::CPubCluesInfo(language)), language, 0));
  } catch (const sgutil::CException&) {
    // Without the language's clues copied references are not formatted.
  }
}

bool CMultipleBibleCitationDocumentBrowserContentProvider::AppendPassage(
    CCompositeIndexedDocumentBuilder& builder, uint16_t language,
    const CMultipleBibleCitationDocumentEditorInput::SPassage& passage,
    const std::vector<sgutil::TMngPointer<ure::IBiblePublication>>& bibles,
    const std::vector<ure::CPublicationReference>& references) {
  bible_passages::SPlacedPassage placed;
  try {
    if (!bible_passages::PlacePassage(passage, bibles, references, placed)) return false;
  } catch (const sgutil::CException&) {
    // Verses the verse table lacks, a book the Bible cannot open: this
    // passage only.
    return false;
  }
  const int32_t start = static_cast<int32_t>(placed.start);
  const int32_t length = static_cast<int32_t>(placed.length);
  ureapputil::CCaptionedDocumentDescriptionSupplier supplier(
      m_researchObjects->GetDocumentDescriptionSupplier(placed.reference),
      fenk::WStringToFENK(u"*** ", placed.language, 1),
      fenk::WStringToFENK(u" ***", placed.language, 1));
  fenk::CFENKString caption;
  supplier.GetDescription(caption, 0, supplier.GetDescriptionFormat(0), start, length);
  try {
    // This call takes the end offset of the range, while AppendDocumentRange below takes its
    // length.
    builder.AppendReferenceLinkText(placed.language, placed.reference, placed.start,
                                    placed.start + placed.length, caption);
  } catch (const CCompositeIndexedDocumentInvalidException&) {
    // A Bible whose reference names no publication or collection: the
    // caption shows without its link.
    builder.AppendText(placed.language, caption);
  }
  builder.AppendText(language, bible_passages::Codes({bible_passages::kParagraphEnd}));
  if (placed.length == 0) {
    // A citation the Bible places on an empty range: the caption alone.
  } else if (placed.documentId != -1) {
    builder.AppendDocumentRange(placed.language, static_cast<uint32_t>(placed.documentId),
                                placed.reference, placed.document, placed.start, placed.length);
  } else {
    // Bytes become codes: 50 bytes need a buffer of 25. The length is even, so the division drops
    // nothing.
    fenk::CFENKString text(placed.length / 2, u'\0');
    const uint32_t read =
        placed.document->ReadText(text.data(), static_cast<uint32_t>(text.size()), placed.start);
    // A short read cuts the buffer to what arrived, so no zero codes reach the page; the minimum
    // keeps a larger answer from growing it.
    text.resize(std::min<size_t>(read, text.size()));
    // The verses are the Bible's text, whatever the library's language.
    builder.AppendText(placed.language, text);
  }
  builder.AppendText(language, bible_passages::Codes({bible_passages::kParagraphEnd}));
  return true;
}

fenk::CFENKString CMultipleBibleCitationDocumentBrowserContentProvider::GetDefaultCaption() {
  return fenk::WStringToFENK(u"Multiple Citation Document", bible_passages::kNoLanguage, 1);
}

fenk::CFENKString CMultipleBibleCitationDocumentBrowserContentProvider::GetCaption(int32_t,
                                                                                   int32_t) {
  return fenk::WStringToFENK(u"*** ", bible_passages::kNoLanguage, 1) + GetDefaultCaption() +
         fenk::WStringToFENK(u" ***", bible_passages::kNoLanguage, 1);
}

}  // namespace ureappframework
