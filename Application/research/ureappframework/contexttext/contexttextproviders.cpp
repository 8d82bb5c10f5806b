/*
 * Turns a link of a document, or a hot spot of an image map, into a text of FENK codes, with a
 * provider class for each sort of target. RegisterContextTextProviders gives the browser a factory
 * for each link kind it serves, and the factory makes the matching provider; hot spots go through
 * CreateMapLinkContextTextProvider instead. Apart from the web-link provider, the look-up happens
 * at the first request and its result stays behind a flag in the object. Lists are joined by
 * AppendContextItem, or by AssembleContextEntries for publication citations, with 0xFB68 as the
 * paragraph end.
 */
#include "ureappframework/contexttext/contexttextproviders.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/text/documenttextfunctions.h"
#include "ure/collections/ilibrary.h"
#include "ure/publication/ipublication.h"
#include "ure/records/documentindexcitations.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureappframework/browser/citationtargetcollection.h"
#include "ureappframework/browser/linkcontextproviders.h"
#include "ureappframework/browser/publicationcitationtargets.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/composite/biblecitationdocumentbuilder.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/captionsuppliers.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"
#include "ureapputil/text/textfunctions.h"

namespace ureappframework {

namespace {

constexpr char16_t kContextParagraphEnd = 0xFB68;
constexpr char16_t kContextTargetEnd = 0xFBE5;

}  // namespace

// Because a text that already ends in 0xFB68 gets no second one, empty items leave no blank
// paragraphs: "A", "" and "B" give A, one 0xFB68, B. An empty first item leaves the text empty,
// while an empty last one leaves a closing 0xFB68.
void AppendContextItem(fenk::CFENKString& text, const fenk::CFENKString& item) {
  if (!text.empty() && text.back() != kContextParagraphEnd) text.push_back(kContextParagraphEnd);
  text += item;
}

// --- Bible citations ---

CBibleCitationContextTextProvider::CBibleCitationContextTextProvider(
    const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects)
    : m_link(link), m_index(index), m_objects(objects) {}

// The zero link is only a filler and the index stays null; m_fromMap makes Compute read the
// citations from the hot spot instead.
CBibleCitationContextTextProvider::CBibleCitationContextTextProvider(
    const ureapputil::CMultimediaMapLinkInfo& mapLink,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects)
    : m_link(0, 0, 0, 0), m_mapLink(mapLink), m_fromMap(true), m_objects(objects) {}

fenk::CFENKString CBibleCitationContextTextProvider::GetText() {
  if (!m_computed) Compute();
  return m_text;
}

// Whether the text wraps depends on how many citations are found, so the look-up has to run here
// too if GetText has not been called yet.
bool CBibleCitationContextTextProvider::IsSingleBlock() {
  if (!m_computed) Compute();
  return m_wraps;
}

int32_t CBibleCitationContextTextProvider::GetLanguage() {
  if (m_objects == nullptr) return 0xFFFF;
  if (const auto bible = m_objects->GetPreferredBible(); bible != nullptr)
    return bible->GetLanguage();
  if (const auto library = m_objects->GetLibrary(); library != nullptr)
    return library->GetLanguage();
  return 0xFFFF;
}

// Finds the citations and writes their verses into m_text. The flag is set before the first early
// return, so a missing Bible, library or index counts as a finished, empty result and is not
// looked up again by this object.
void CBibleCitationContextTextProvider::Compute() {
  m_wraps = true;
  m_computed = true;
  const sgutil::TMngPointer<ure::IBiblePublication> bible =
      m_objects == nullptr ? sgutil::TMngPointer<ure::IBiblePublication>()
                           : m_objects->GetPreferredBible();
  const sgutil::TMngPointer<ure::ILibrary> library =
      m_objects == nullptr ? sgutil::TMngPointer<ure::ILibrary>() : m_objects->GetLibrary();
  if (bible == nullptr || library == nullptr) return;
  std::vector<fenk::CBibleCitation> found;
  if (m_fromMap) {
    if (!m_mapLink.GetBibleCitations(found)) return;
  } else {
    if (m_index == nullptr) return;
    std::vector<ure::CDocumentIndexBibleCitation> records;
    // Only the start of the link is passed, so the index decides which citations belong to that
    // place; the link's end plays no part.
    m_index->GetBibleCitationsAt(static_cast<int32_t>(m_link.GetStart()), records);
    // The index records are reduced to plain citations here, so both sources feed the same code
    // below.
    found.assign(records.begin(), records.end());
  }
  const uint16_t language = bible->GetLanguage();
  // Exactly one citation is written straight into m_text and keeps m_wraps true. With none, the
  // other branch runs its loop zero times and leaves an empty text that does not wrap.
  if (found.size() == 1) {
    CBibleCitationDocumentBuilder builder(bible, library, language, &m_text, kBuilderOptions, false,
                                          kVerseLimit, nullptr);
    bible->ProcessScriptureText({found.front()}, builder);
  } else {
    m_wraps = false;
    for (const fenk::CBibleCitation& citation : found) {
      // A fresh item for each citation lets the markers be replaced before the joining 0xFB68
      // codes are added, so that step never sees the separators.
      fenk::CFENKString item;
      // Each item shows as one line cut at the tooltip's width, so the
      // limit of a single citation is enough for each.
      CBibleCitationDocumentBuilder builder(bible, library, language, &item, kBuilderOptions, false,
                                            kVerseLimit, nullptr);
      bible->ProcessScriptureText({citation}, builder);
      ureapputil::ReplaceTextMarkers(item);
      AppendContextItem(m_text, item);
    }
  }
  // Runs on the finished text of both branches and takes out just these two codes; the 0xFB68
  // between items stays.
  std::erase_if(m_text, [](char16_t code) { return code == 0xFB65 || code == 0xFB66; });
}

// --- Footnotes, reference footnotes and questions ---

CNoteContextTextProvider::CNoteContextTextProvider(
    EKind kind, const fenk::CTextLink& link, const sgutil::TMngPointer<fenk::IDocument>& document,
    const sgutil::TMngPointer<ure::IDocumentIndex>& index)
    : m_kind(kind), m_link(link), m_document(document), m_index(index) {}

int32_t CNoteContextTextProvider::GetLanguage() {
  if (m_document == nullptr || m_document->GetProperties() == nullptr) return 0xFFFF;
  return m_document->GetProperties()->GetLanguage();
}

// Asks the index for the records anchored within the link, then copies their text from the
// document. The flag is set first, so a missing index or document is remembered as an empty text.
fenk::CFENKString CNoteContextTextProvider::GetText() {
  if (m_computed) return m_text;
  m_computed = true;
  if (m_index == nullptr || m_document == nullptr) return m_text;
  const auto start = static_cast<int32_t>(m_link.GetStart());
  const auto end = static_cast<int32_t>(m_link.GetEnd());
  std::vector<ure::IDocumentIndex::CElementInfo> records;
  switch (m_kind) {
    case EKind::kFootnote:
      if (m_index->HasFootnotes()) m_index->GetFootnotesAnchoredIn(start, end, records);
      break;
    case EKind::kReferenceFootnote:
      if (m_index->HasReferenceFootnotes())
        m_index->GetReferenceFootnotesAnchoredIn(start, end, records);
      break;
    case EKind::kQuestion:
      if (m_index->HasQuestionTexts()) m_index->GetQuestionTexts(start, end, records);
      break;
  }
  // Words 3 and 4 are the place of the note's (question's) text in the
  // document, in bytes. A record reaching past the document is index data
  // that does not fit this document: its text is left out.
  const uint32_t length = m_document->GetTextLength();
  // Returns the text of one record, or an empty one if its range does not fit. With a length of
  // 1000 bytes, a record at 990 with 20 bytes fails because 20 > 1000 - 990. The 64-bit values and
  // the subtraction keep large index words from overflowing the test.
  const auto textOf = [&](const ure::IDocumentIndex::CElementInfo& record) {
    const int64_t at = record.GetWord(3);
    const int64_t bytes = record.GetWord(4);
    if (at < 0 || bytes <= 0 || at > length || bytes > int64_t{length} - at)
      return fenk::CFENKString();
    // GetDocumentText takes a count of codes but a position in bytes, so only the size is halved:
    // 40 bytes at 100 become 20 codes from byte 100.
    return fenk::GetDocumentText(*m_document, static_cast<uint32_t>(bytes / 2),
                                 static_cast<uint32_t>(at));
  };
  // A question mark shows all its records, joined as paragraphs. For both footnote kinds only the
  // first record is used, however many are anchored in the link.
  if (m_kind == EKind::kQuestion) {
    for (const auto& record : records) AppendContextItem(m_text, textOf(record));
  } else if (!records.empty()) {
    m_text = textOf(records.front());
  }
  return m_text;
}

// --- Text citations ---

CTextCitationContextTextProvider::CTextCitationContextTextProvider(
    const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects)
    : m_link(link), m_index(index), m_objects(objects) {}

int32_t CTextCitationContextTextProvider::GetLanguage() {
  const sgutil::TMngPointer<ure::ILibrary> library =
      m_objects == nullptr ? sgutil::TMngPointer<ure::ILibrary>() : m_objects->GetLibrary();
  return library == nullptr ? 0xFFFF : library->GetLanguage();
}

// Looks up each cited document in the library and lists its description. As in the other
// providers, an early return still counts as computed.
fenk::CFENKString CTextCitationContextTextProvider::GetText() {
  if (m_computed) return m_text;
  m_computed = true;
  if (m_index == nullptr || m_objects == nullptr || !m_index->HasTextCitations()) return m_text;
  const sgutil::TMngPointer<ure::ILibrary> library = m_objects->GetLibrary();
  if (library == nullptr) return m_text;
  std::vector<ure::CDocumentIndexTextCitationInfo> citations;
  m_index->GetTextCitations(static_cast<int32_t>(m_link.GetStart()),
                            static_cast<int32_t>(m_link.GetEnd()), citations);
  for (const auto& citation : citations) {
    fenk::CFENKString label;
    ure::CDocumentReference reference;
    // A citation language of -1 means that none is given, so the document is looked for in the
    // library's own language.
    const uint16_t language = citation.GetLanguage() == -1
                                  ? library->GetLanguage()
                                  : static_cast<uint16_t>(citation.GetLanguage());
    // The sign is tested before the cast, since a negative id would otherwise become a huge
    // unsigned number. FindDocument then fills the reference that the supplier is asked for.
    if (citation.GetDocumentId() >= 0 &&
        library->FindDocument(language, static_cast<uint32_t>(citation.GetDocumentId()),
                              reference)) {
      if (const auto supplier = m_objects->GetDocumentDescriptionSupplier(reference);
          supplier != nullptr) {
        supplier->GetDescription(label, 5, supplier->GetDescriptionFormat(5), 0, -1);
      }
    }
    // Stands outside the tests above, so a citation that was not resolved is passed on with an
    // empty label.
    AppendContextItem(m_text, label);
  }
  return m_text;
}

// --- Web links ---

CGeneralLinkContextProvider::CGeneralLinkContextProvider(const fenk::CTextLink& link,
                                                         fenk::IDocument& document) {
  // Without properties m_language keeps its initial 0, not the 0xFFFF that the other providers
  // return.
  if (document.GetProperties() != nullptr) m_language = document.GetProperties()->GetLanguage();
  // The link's extent comes from the document's data: read no further
  // than the document's text.
  const uint32_t linkEnd = std::min(link.GetEnd(), document.GetTextLength());
  // This test must come before the subtraction: the offsets are unsigned, and a start beyond the
  // clipped end would wrap round to a huge count.
  if (linkEnd <= link.GetStart()) return;
  const uint32_t count = (linkEnd - link.GetStart()) / 2;
  std::u16string codes(count, u'\0');
  // ReadText may deliver fewer codes than asked for; cutting the string to its result keeps the
  // unfilled zeros out of the search.
  codes.resize(document.ReadText(codes.data(), count, link.GetStart()));
  const size_t end = codes.find(kContextTargetEnd);
  // An end mark at index 0 or 1 lies within the two leading codes, and the range below would then
  // run backwards. With the mark at index 7 the target is codes 2 to 6; at index 2 it is empty.
  if (end == std::u16string::npos || end < 2) return;
  m_text.assign(codes.begin() + 2, codes.begin() + static_cast<std::ptrdiff_t>(end));
}

// --- Publication-citation lines ---

namespace {

// The format with "%t" and "%n" filled in one left-to-right pass; the
// texts are taken as they stand.
std::u16string FillRunLine(const std::u16string& format, const std::u16string& text,
                           int32_t number) {
  // The output is never scanned again, so a placeholder inside the text is harmless: "%n. %t" with
  // the text "50%n" and number 2 gives "2. 50%n". A "%" before another character, or at the very
  // end, is copied as it is.
  std::u16string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() &&
        (format[i + 1] == u't' || format[i + 1] == u'n')) {
      if (format[i + 1] == u't') {
        out += text;
      } else {
        const std::string digits = std::to_string(number);
        out.append(digits.begin(), digits.end());
      }
      // Steps over the placeholder's letter; the loop itself steps over the "%".
      ++i;
    } else {
      out.push_back(format[i]);
    }
  }
  return out;
}

}  // namespace

// Walks the entries once, taking a run or a single entry at each step. Keys 7, 7, -1, 9 with texts
// a, b, c, d and the format "%n. %t" give the paragraphs "1. a", "2. b", "c" and "d".
fenk::CFENKString AssembleContextEntries(const std::vector<SContextEntry>& entries,
                                         const std::u16string& format, uint16_t language) {
  fenk::CFENKString text;
  const size_t n = entries.size();
  for (size_t i = 0; i < n;) {
    size_t runEnd = i + 1;
    // Entries with key -1 are never joined, even side by side. Only neighbours are compared, so
    // keys 7, 9, 7 make three plain entries and no run.
    if (entries[i].key != -1) {
      while (runEnd < n && entries[runEnd].key == entries[i].key) ++runEnd;
    }
    if (runEnd - i > 1) {
      // Each line names its own place: the entries of a run are different
      // passages of one document.
      for (size_t j = i; j < runEnd; ++j) {
        // The format is Unicode and the entries are FENK text, so each text is converted for the
        // filling and the whole line is converted back. Numbering starts at 1 in each run.
        const std::u16string line =
            FillRunLine(format, fenk::FENKToUnicode(entries[j].text, language, -1),
                        static_cast<int32_t>(j - i + 1));
        text += fenk::UnicodeToFENK(line, language, -1);
        text.push_back(kContextParagraphEnd);
      }
      i = runEnd;
    } else {
      text += entries[i].text;
      // A plain entry gets a separator only if another entry follows, unlike the lines of a run,
      // which end in 0xFB68 even at the end of the text.
      if (i + 1 < n) text.push_back(kContextParagraphEnd);
      ++i;
    }
  }
  return text;
}

// --- Publication citations ---

CPublicationReferenceContextTextProvider::CPublicationReferenceContextTextProvider(
    const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects)
    : m_link(link), m_index(index), m_objects(objects) {}

// Here too the zero link is a filler; m_fromMap lets Gather do without an index.
CPublicationReferenceContextTextProvider::CPublicationReferenceContextTextProvider(
    const ureapputil::CMultimediaMapLinkInfo& mapLink,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects)
    : m_link(0, 0, 0, 0), m_mapLink(mapLink), m_fromMap(true), m_objects(objects) {}

int32_t CPublicationReferenceContextTextProvider::GetLanguage() {
  const sgutil::TMngPointer<ure::ILibrary> library =
      m_objects == nullptr ? sgutil::TMngPointer<ure::ILibrary>() : m_objects->GetLibrary();
  return library == nullptr ? 0xFFFF : library->GetLanguage();
}

// An exception thrown while the citations are collected leaves m_gathered false, so the next call
// tries again. One thrown later, while targets are resolved or documents opened, leaves it true
// and the text stays empty.
fenk::CFENKString CPublicationReferenceContextTextProvider::GetText() {
  if (!m_gathered) {
    try {
      Gather();
    } catch (const ure::CPublicationNotAvailableException&) {
      m_text.clear();
    }
  }
  return m_text;
}

// The answer is true only once Gather has produced a single captioned passage; a list, an empty
// result and an exception all leave it false.
bool CPublicationReferenceContextTextProvider::IsSingleBlock() {
  if (!m_gathered) {
    try {
      Gather();
    } catch (const ure::CPublicationNotAvailableException&) {
      // An unavailable publication gathers nothing.
    }
  }
  return m_wraps;
}

// Collects the citations, then builds either one captioned passage or a list of titles. m_text is
// assigned only as the last step of either path, so an exception cannot leave half a text behind.
void CPublicationReferenceContextTextProvider::Gather() {
  if ((m_index == nullptr && !m_fromMap) || m_objects == nullptr) return;
  const sgutil::TMngPointer<ure::ILibrary> library = m_objects->GetLibrary();
  if (library == nullptr || library->GetLibrarian() == nullptr) return;
  const uint16_t language = library->GetLanguage();
  std::vector<ure::CDocumentIndexPublicationCitationInfo> available;
  std::vector<ure::CDocumentIndexPublicationCitationInfo> unavailable;
  if (m_fromMap) {
    CollectImageLinkCitationTarget(m_mapLink, *library, available, unavailable);
  } else {
    CollectPublicationCitationTargets(
        *library->GetLibrarian(), *m_index, static_cast<int32_t>(m_link.GetStart()),
        static_cast<int32_t>(m_link.GetEnd()), available, unavailable);
  }
  if (available.empty() && unavailable.empty()) return;
  // Set only now that there is a citation, so the returns above allow another try. From here on
  // the result is final, even if the document cannot be opened below.
  m_gathered = true;
  // Never report here: this runs from the tooltip timer.
  const auto targetsOf = [&](const ure::CPublicationCitationInfo& citation) {
    return ResolvePublicationCitationTargets(library, {citation}, false);
  };
  std::vector<SContextEntry> entries;
  // The passage form needs one available citation, no unavailable one and exactly one resolved
  // target. If the citation resolves to none or to several, control falls through to the list.
  if (available.size() == 1 && unavailable.empty()) {
    const std::vector<ure::CDocumentTextReference> targets = targetsOf(available.front());
    if (targets.size() == 1) {
      const ure::CDocumentTextReference& r = targets.front();
      const sgutil::TMngPointer<fenk::IDocument> d = m_objects->GetDocument(r);
      if (d == nullptr) return;
      const int64_t textLength = d->GetTextLength();
      // A start of -1 means the beginning of the document and a length of -1 means up to its end.
      // Both are clamped to the text: in 1000 bytes, start 900 and length 300 become 900 and 100,
      // which are read as 50 codes.
      const int64_t start =
          std::clamp<int64_t>(r.GetTextStart() == -1 ? 0 : r.GetTextStart(), 0, textLength);
      const int64_t length = r.GetTextLength() == -1
                                 ? textLength - start
                                 : std::clamp<int64_t>(r.GetTextLength(), 0, textLength - start);
      const fenk::CFENKString title =
          d->GetProperties() == nullptr ? fenk::CFENKString() : d->GetProperties()->GetTitle();
      const fenk::CFENKString prefix =
          fenk::UnicodeToFENK(FrameworkBundleText(u"CAPTION_PREFIX"), language, 1);
      const fenk::CFENKString suffix =
          fenk::UnicodeToFENK(FrameworkBundleText(u"CAPTION_SUFFIX"), language, 1);
      ureapputil::CCaptionedDocumentDescriptionSupplier supplier(title, prefix, suffix);
      fenk::CFENKString caption;
      supplier.GetDescription(caption, 5, supplier.GetDescriptionFormat(5), 0, -1);
      // Puts the caption in a paragraph of its own, ahead of the passage.
      caption.push_back(kContextParagraphEnd);
      caption += fenk::GetDocumentText(*d, static_cast<uint32_t>(length / 2),
                                       static_cast<uint32_t>(start));
      m_text = caption;
      m_wraps = true;
      return;
    }
  }
  for (const auto& citation : available) {
    for (const ure::CDocumentTextReference& target : targetsOf(citation)) {
      const sgutil::TMngPointer<fenk::IDocument> d = m_objects->GetDocument(target);
      // A target whose document or properties cannot be had is skipped, and the rest of the list
      // is still built.
      if (d == nullptr || d->GetProperties() == nullptr) continue;
      // The document serves as the key, so targets in the same document that follow each other
      // become one numbered run.
      entries.push_back({target.GetDocument(), d->GetProperties()->GetTitle()});
    }
  }
  // Unavailable citations come after the available ones. Only the title stored in the citation is
  // used, and key -1 keeps them out of the runs.
  for (const auto& citation : unavailable) {
    fenk::CFENKString item{0xC996, fenk::kRegularSpaceCode};
    item += fenk::UnicodeToFENK(citation.GetTitle(), language, 1);
    ureapputil::ReplaceTextMarkers(item);
    entries.push_back({-1, item});
  }
  m_text = AssembleContextEntries(entries, FrameworkBundleText(u"EXTRACT_ALL_THESE_LINKS_FORMAT"),
                                  language);
}

sgutil::TMngPointer<fenkapputil::IContextTextProvider> CreateMapLinkContextTextProvider(
    const ureapputil::CMultimediaMapLinkInfo& mapLink,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  using TProvider = sgutil::TMngPointer<fenkapputil::IContextTextProvider>;
  // Callers must expect an empty pointer for target kinds other than 2 and 3.
  if (mapLink.GetTargetKind() == 3)
    return TProvider(new CBibleCitationContextTextProvider(mapLink, objects));
  if (mapLink.GetTargetKind() == 2)
    return TProvider(new CPublicationReferenceContextTextProvider(mapLink, objects));
  return {};
}

// --- Registration ---

namespace {

// One class serves all the registered link kinds: the number given at construction picks the
// provider, and kinds 3 and 4 share one. The new provider is handed to the caller in a managed
// pointer, and the factory keeps no hold on it.
class CContextFactory final : public ILinkContextProviderFactory {
 public:
  explicit CContextFactory(int32_t kind) : m_kind(kind) {}
  sgutil::TMngPointer<fenkapputil::IContextTextProvider> CreateProvider(
      const fenk::CTextLink& link, const sgutil::TMngPointer<fenk::IDocument>& document,
      const sgutil::TMngPointer<ure::IDocumentIndex>& index,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) override {
    using TProvider = sgutil::TMngPointer<fenkapputil::IContextTextProvider>;
    switch (m_kind) {
      case 0:
        return TProvider(new CBibleCitationContextTextProvider(link, index, objects));
      case 1:
        return TProvider(new CFootnoteContextTextProvider(link, document, index));
      case 2:
        return TProvider(new CReferenceFootnoteContextTextProvider(link, document, index));
      case 3:
      case 4:
        return TProvider(new CPublicationReferenceContextTextProvider(link, index, objects));
      case 6:
        return TProvider(new CQuestionTextContextTextProvider(link, document, index));
      case 8:
        return TProvider(new CTextCitationContextTextProvider(link, index, objects));
      case 9:
        // The web-link provider takes a reference and reads the document in its constructor, so
        // null has to be caught here. The other providers take the pointer and test it when asked
        // for their text.
        if (document == nullptr) return {};
        return TProvider(new CGeneralLinkContextProvider(link, *document));
      default:
        return {};
    }
  }

 private:
  int32_t m_kind;
};

}  // namespace

void RegisterContextTextProviders() {
  // The registry is given plain addresses, so the factories are static and outlive this call.
  // Calling again registers the same objects.
  static std::array<CContextFactory, 8> factories{
      CContextFactory(0), CContextFactory(1), CContextFactory(2), CContextFactory(3),
      CContextFactory(4), CContextFactory(6), CContextFactory(8), CContextFactory(9)};
  SetLinkContextProviderFactory(0, &factories[0]);
  SetLinkContextProviderFactory(1, &factories[1]);
  SetLinkContextProviderFactory(2, &factories[2]);
  SetLinkContextProviderFactory(3, &factories[3]);
  SetLinkContextProviderFactory(4, &factories[4]);
  // From here on slot and kind differ, because kinds 5 and 7 have no factory: kind 6 is in slot 5,
  // kind 8 in slot 6 and kind 9 in slot 7. A kind added to the array shifts the slots after it.
  SetLinkContextProviderFactory(6, &factories[5]);
  SetLinkContextProviderFactory(8, &factories[6]);
  SetLinkContextProviderFactory(9, &factories[7]);
}

}  // namespace ureappframework
