/*
 * Builds one document in memory out of ranges of several others and opens it as the page to show.
 * The constructor takes the references from the editor input, settles the language, and writes the
 * title, the contents list and the articles through a composite builder before the result is
 * opened. The data-field provider writes the two lists from one cached set of articles, so both
 * show the same articles in the same order. The contents links depend on that: they are counted
 * before the ranges they lead to have been added.
 */
#include "ureappframework/browser/researchmultipledocumentcontentprovider.h"

#include <algorithm>

#include "appframework/parts/ieditorinput.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"
#include "ure/collections/ilibrary.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/publication/publicationreferenceformatinfo.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/composite/compositedocumentindex.h"
#include "ureappframework/composite/compositetoc.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/caches/themestyle.h"
#include "ureapputil/descriptions/captionsuppliers.h"

namespace ureappframework {

namespace multiple_articles {

constexpr char16_t kParagraphEnd = 0xFB68;
// Closes the generated page, as the last text the constructor appends. WriteArticles cuts it from
// the end of an article, so that it does not stand in the middle of the page.
constexpr char16_t kLastParagraphEnd = 0xFB6A;
constexpr char16_t kCaptionStyle = 0xFA9C;
constexpr char16_t kNavigationStyle = 0xFAAD;
// The direction mark that opens a heading of left-to-right text; it shows
// nothing (the blank after it indents the entry).
constexpr char16_t kLeftToRightHeadingMark = 0xCA2F;

fenk::CFENKString Codes(std::initializer_list<char16_t> codes) { return fenk::CFENKString(codes); }

fenk::CFENKString BundleText(const char16_t* key, uint16_t language) {
  return fenk::UnicodeToFENK(FrameworkBundleText(key), language, 1);
}

// Drops the text range and keeps document, publication and collection, the form in which the
// objects provider is asked for documents, indexes and descriptions.
ure::CDocumentReference DocumentOf(const ure::CDocumentTextReference& reference) {
  return ure::CDocumentReference(reference.GetDocument(), reference.GetPublication(),
                                 reference.GetCollection());
}

}  // namespace multiple_articles

// ---------------------------------------------------------------------------
// The data-field provider

CResearchMultipleDocumentDataFieldProvider::CResearchMultipleDocumentDataFieldProvider(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
    std::vector<ure::CDocumentTextReference> references, uint16_t language)
    : m_researchObjects(objects), m_references(std::move(references)), m_language(language) {}

// Built on the first call and kept for the program's life, so the returned reference stays valid.
// ProvideDataField compares names with it for equality.
const fenk::CFENKString& CResearchMultipleDocumentDataFieldProvider::ContentsListFieldName() {
  static const fenk::CFENKString name{0x0808, 0x0827, 0x082D, 0x081E, 0x082B, 0x0827, 0x081A,
                                      0x0825, 0x080B, 0x0822, 0x0827, 0x0824, 0x082C};
  return name;
}

const fenk::CFENKString& CResearchMultipleDocumentDataFieldProvider::BodyFieldName() {
  static const fenk::CFENKString name{0x0801, 0x0828, 0x081D, 0x0832};
  return name;
}

void CResearchMultipleDocumentDataFieldProvider::ProvideDataField(
    const fenk::CFENKString& fieldName, CCompositeIndexedDocumentBuilder& builder) {
  if (fieldName == ContentsListFieldName()) {
    WriteContentsList(builder);
  } else if (fieldName == BodyFieldName()) {
    WriteArticles(builder);
  }
}

void CResearchMultipleDocumentDataFieldProvider::GetReferenceRange(
    const ure::CDocumentTextReference& reference, fenk::IDocument* document, int32_t& start,
    int32_t& length) {
  // Stored ranges may lie past the text they name today: only codes of the
  // document are ever read.
  const int64_t textLength = document != nullptr ? document->GetTextLength() : 0;
  // A start of -1 means the beginning, and clearing the lowest bit moves an odd offset back to a
  // whole two-byte code. With 100 bytes of text, start 31 and length -1 give 30 and 70; start 140
  // gives 100 and 0. A null document gives 0 and 0.
  const int64_t from =
      std::clamp<int64_t>(reference.GetTextStart() == -1 ? 0 : reference.GetTextStart(), 0,
                          textLength) &
      ~int64_t{1};
  const int64_t left = textLength - from;
  // Compared with what is left instead of adding start and length, so a huge stored length cannot
  // overflow. A negative length means to the end of the text.
  const int64_t count =
      reference.GetTextLength() < 0 ? left : std::min<int64_t>(reference.GetTextLength(), left);
  start = static_cast<int32_t>(from);
  length = static_cast<int32_t>(count & ~int64_t{1});
}

fenk::CFENKString CResearchMultipleDocumentDataFieldProvider::FormatRangeCaption(
    const ure::CDocumentTextReference& reference, bool withAffixes) {
  fenk::CFENKString prefix;
  fenk::CFENKString suffix;
  // Without affixes both texts stay empty and the description stands alone, as the contents lines
  // use it; the captions above the articles ask for them.
  if (withAffixes) GetCaptionAffixes(m_language, prefix, suffix);
  ureapputil::CCaptionedDocumentDescriptionSupplier supplier(
      m_researchObjects->GetDocumentDescriptionSupplier(multiple_articles::DocumentOf(reference)),
      prefix, suffix);
  fenk::CFENKString text;
  supplier.GetDescription(text, 0, supplier.GetDescriptionFormat(0), reference.GetTextStart(),
                          reference.GetTextLength());
  return text;
}

const std::vector<CResearchMultipleDocumentDataFieldProvider::SArticle>&
CResearchMultipleDocumentDataFieldProvider::Articles() {
  // Loaded once, on first use. The contents list and the body must walk the same list, since the
  // contents links are numbered by position in it.
  if (m_loaded) return m_articles;
  m_loaded = true;
  for (const ure::CDocumentTextReference& reference : m_references) {
    SArticle article;
    const ure::CDocumentReference document = multiple_articles::DocumentOf(reference);
    article.document = m_researchObjects->GetDocument(document);
    // Skipping here removes the article from the contents list and from the body alike.
    if (article.document == nullptr) continue;
    article.index = m_researchObjects->GetDocumentIndex(document);
    // Without an index documentId keeps its -1, the value the writers test to choose links by
    // reference and copied text.
    if (article.index != nullptr) article.index->GetDocumentID(article.documentId);
    GetReferenceRange(reference, article.document.Get(), article.start, article.length);
    // Rebuilt with the clamped range, so the contents line describes the text really shown and not
    // the stored range.
    article.reference = ure::CDocumentTextReference(document, article.start, article.length);
    m_articles.push_back(std::move(article));
  }
  return m_articles;
}

void CResearchMultipleDocumentDataFieldProvider::WriteContentsList(
    CCompositeIndexedDocumentBuilder& builder) {
  using namespace multiple_articles;
  // Contents line i leads to the mark'th document range the builder is
  // given: only articles with an id add one.
  uint32_t mark = 0;
  bool first = true;
  for (const SArticle& article : Articles()) {
    // The paragraph end goes before every line but the first, so the list ends without one and the
    // constructor adds what follows it.
    if (!first) builder.AppendText(m_language, Codes({kParagraphEnd}));
    first = false;
    const fenk::CFENKString line =
        Codes({kCaptionStyle, kLeftToRightHeadingMark, fenk::kRegularSpaceCode}) +
        FormatRangeCaption(article.reference, false);
    // The mark counts linked articles, not lines. With three articles of which the second has no
    // id, the first gets mark 0, the second is plain text and the third gets mark 1.
    if (article.documentId != -1) {
      builder.AppendMarkLinkText(m_language, line, mark++);
    } else {
      builder.AppendText(m_language, line);
    }
  }
}

void CResearchMultipleDocumentDataFieldProvider::WriteArticles(
    CCompositeIndexedDocumentBuilder& builder) {
  using namespace multiple_articles;
  bool first = true;
  for (const SArticle& article : Articles()) {
    if (!first) builder.AppendText(m_language, Codes({kParagraphEnd}));
    first = false;
    int32_t length = article.length;
    bool needBreak = false;
    // Looks at the last two-byte code to decide how the article must end. For start 10 and length
    // 20 it reads the code at 28: a last-paragraph end is cut off (length 18) and replaced after
    // the text, a plain paragraph end is enough as it is, and anything else gets one added. An
    // empty range has no code to read and gets no break.
    if (length >= 2) {
      char16_t last = 0;
      article.document->ReadText(&last, 1, static_cast<uint32_t>(article.start + length - 2));
      if (last == kLastParagraphEnd) {
        needBreak = true;
        length -= 2;
      } else if (last != kParagraphEnd) {
        needBreak = true;
      }
    }
    // Made after the cut, so that the caption, its link and the text below all cover the same
    // range.
    const ure::CDocumentTextReference range(multiple_articles::DocumentOf(article.reference),
                                            article.start, length);
    const fenk::CFENKString caption = FormatRangeCaption(range, true);
    const uint32_t start = static_cast<uint32_t>(article.start);
    const uint32_t end = start + static_cast<uint32_t>(length);
    if (article.documentId != -1) {
      builder.AppendDocumentLinkText(m_language, static_cast<uint32_t>(article.documentId), start,
                                     end, caption);
    } else {
      // Without an id the caption links by the library reference; a
      // reference the builder cannot keep leaves the caption as text.
      try {
        builder.AppendReferenceLinkText(m_language, multiple_articles::DocumentOf(range), start,
                                        end, caption);
      } catch (const CCompositeIndexedDocumentInvalidException&) {
        builder.AppendText(m_language, caption);
      }
    }
    builder.AppendText(m_language, Codes({kParagraphEnd}));
    // The text is read into a buffer of length / 2 codes and cut to the number really read, so a
    // short read leaves no zero codes in the page. It is added as plain text and not as a document
    // range, which keeps the marks of the contents list in step.
    if (article.documentId == -1) {
      fenk::CFENKString text(static_cast<size_t>(length / 2), u'\0');
      const uint32_t read =
          article.document->ReadText(text.data(), static_cast<uint32_t>(text.size()), start);
      text.resize(std::min<size_t>(read, text.size()));
      // A range above the builder's copy limit is added by document id, start and length alone;
      // one up to the limit is added together with its document.
      builder.AppendText(m_language, text);
    } else if (static_cast<uint32_t>(length) > builder.GetMaximumCopyLength()) {
      builder.AppendExternalDocumentRange(m_language, static_cast<uint32_t>(article.documentId),
                                          start, static_cast<uint32_t>(length));
    } else {
      builder.AppendDocumentRange(m_language, static_cast<uint32_t>(article.documentId),
                                  article.document, start, static_cast<uint32_t>(length));
    }
    if (needBreak) builder.AppendText(m_language, Codes({kParagraphEnd}));
  }
}

// ---------------------------------------------------------------------------
// The provider

CResearchMultipleDocumentBrowserContentProvider::CResearchMultipleDocumentBrowserContentProvider(
    appframework::IEditorInput* input) {
  using namespace multiple_articles;
  // An input that is null or not adaptable leaves m_input null and ends in the exception below.
  // The static cast relies on GetAdapter giving the very type it was asked for, or null.
  if (auto* adaptable = dynamic_cast<appframework::IAdaptable*>(input); adaptable != nullptr) {
    m_input = static_cast<CResearchMultipleDocumentEditorInput*>(
        adaptable->GetAdapter(typeid(CResearchMultipleDocumentEditorInput)));
  }
  if (m_input == nullptr || m_input->GetResearchObjectsProvider() == nullptr) {
    throw sgutil::CException(u"The editor input holds no several documents.",
                             u"researchmultipledocumentcontentprovider", __LINE__);
  }
  m_researchObjects = m_input->GetResearchObjectsProvider();
  const std::vector<ure::CDocumentTextReference>& references = m_input->GetDocumentReferences();

  uint16_t language = 0;
  // GetTitle makes the same choice with the same fallback, so the title is in the language the
  // page is written in.
  if (!FirstDocumentLanguage(language)) language = LibraryLanguage();
  const fenk::CFENKString title = GetTitle();

  sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
  // The empty document goes into the storage before the composite stream is laid over it, and the
  // stream gets its language before the builder adds text.
  fenk::WriteEmptyFENKDocument(*storage, 80, 0);
  sgutil::TMngPointer<CCompositeDocumentStream> stream(
      new CCompositeDocumentStream(storage, 512, true, 0));
  stream->SetLanguage(language);
  {
    // The block ends the builder before the stream gets its page properties and is opened. The
    // provider is declared first because the builder holds its address, so the builder is
    // destroyed before it.
    CResearchMultipleDocumentDataFieldProvider fields(m_researchObjects, references, language);
    CCompositeIndexedDocumentBuilder builder(stream.Get(), &fields);
    builder.AppendText(language, Codes({kNavigationStyle}));
    builder.AppendText(language, ApplyTitleAttributes(title));
    // With no references the title is followed directly by the closing code, and neither the
    // contents heading nor an empty list appears.
    if (!references.empty()) {
      builder.AppendText(language, Codes({kParagraphEnd, kCaptionStyle}));
      builder.AppendText(language,
                         ApplyTitleAttributes(BundleText(u"MULTIPLE_ARTICLE_CONTENTS", language)));
      builder.AppendText(language, Codes({kParagraphEnd}));
      // Called directly and not through a field in a template. The contents come before the
      // articles, so their links point forward to ranges that only the body call adds.
      fields.ProvideDataField(CResearchMultipleDocumentDataFieldProvider::ContentsListFieldName(),
                              builder);
      builder.AppendText(language, Codes({kParagraphEnd, kParagraphEnd}));
      fields.ProvideDataField(CResearchMultipleDocumentDataFieldProvider::BodyFieldName(), builder);
    }
    builder.AppendText(language, Codes({kLastParagraphEnd}));
    // Comes after the closing code, when all text and ranges have been added.
    builder.WriteTableOfContents();
  }
  // The first reference stands for the whole page: its document gives the theme style, and its
  // collection is the one the page is opened under.
  if (!references.empty()) {
    m_styleInfo =
        ureapputil::GetInstalledThemeStyle(*m_researchObjects, DocumentOf(references.front()));
  }
  const uint32_t collection = references.empty() ? 0 : references.front().GetCollection();
  WritePageProperties(*stream, title, language);
  const bool valid = OpenCompositeIndexedDocument(m_researchObjects->GetResearchConfiguration(),
                                                  stream, ure::CResearchDocumentProperties(),
                                                  m_document, m_documentIndex, nullptr, collection);
  // A page that cannot be opened does not throw: the object is still constructed, but without an
  // index, caption supplier, reference format or citation title.
  if (!valid) {
    m_documentIndex.Reset();
    return;
  }
  fenk::CFENKString prefix;
  fenk::CFENKString suffix;
  // The affixes follow the library's language, while the title between them follows the page's.
  GetCaptionAffixes(LibraryLanguage(), prefix, suffix);
  m_captionSupplier.Reset(new ureapputil::CResearchCaptionSupplier(
      sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier>(
          new ureapputil::CCaptionedDocumentDescriptionSupplier(title, prefix, suffix)),
      5));
  try {
    m_referenceFormatInfo.Reset(new ure::CPublicationReferenceFormatInfo(
        sgutil::TMngPointer<fenk::IPubCluesInfo>(new fenk::CPubCluesInfo(language)), language, 0));
  } catch (const sgutil::CException&) {
    // Without the language's clues copied references are not formatted.
  }
  m_citationInfo.SetTitle(fenk::FENKToUnicode(title, language, 1));
}

// Only the first reference is asked, even if a later one has a document. On false the language is
// left untouched, and both callers then take the library's.
bool CResearchMultipleDocumentBrowserContentProvider::FirstDocumentLanguage(uint16_t& language) {
  const std::vector<ure::CDocumentTextReference>& references = m_input->GetDocumentReferences();
  if (references.empty()) return false;
  const auto document =
      m_researchObjects->GetDocument(multiple_articles::DocumentOf(references.front()));
  if (document == nullptr) return false;
  language = document->GetProperties()->GetLanguage();
  return true;
}

// The constructor calls this too, so it may use only m_input and m_researchObjects, which are set
// by then. During construction the call reaches this class's version, even for an object of a
// derived class.
fenk::CFENKString CResearchMultipleDocumentBrowserContentProvider::GetTitle() {
  uint16_t language = 0;
  if (!FirstDocumentLanguage(language)) language = LibraryLanguage();
  return multiple_articles::BundleText(u"MULTIPLE_ARTICLE_TITLE", language);
}

}  // namespace ureappframework
