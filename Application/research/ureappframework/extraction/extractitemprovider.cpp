/*
 * Gathers the extract items of one selected stretch of a document. Extract first reads the records
 * of the requested kinds from the index, so that the total is known before the progress listener
 * hears Begin. It then turns the records into items kind by kind, and SetLocation gives each item
 * its page and paragraph as it is added. One cancelled flag is shared by the loops and local
 * helpers; once it is set, the items are dropped and the call returns false. A completed run sets
 * the language and sorts the items.
 */
#include "ureappframework/extraction/extractitemprovider.h"

#include <algorithm>
#include <string>
#include <utility>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "sgctls/progressdialog.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/records/documentindexcitations.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/citationtargetcollection.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"

namespace ureappframework {

namespace extract_items {

using Item = CExtractEditorInput::ExtractItem;
using ItemPointer = CExtractEditorInput::ItemPointer;

// Tells the listener the end however the extraction leaves.
class CEndOnExit {
 public:
  // Made only after Begin has returned, so that End answers a Begin that was really sent.
  explicit CEndOnExit(sgctls::IProgressListener& progress) : m_progress(progress) {}
  ~CEndOnExit() { m_progress.End(); }
  // A copy would send a second End from its own destructor.
  CEndOnExit(const CEndOnExit&) = delete;
  CEndOnExit& operator=(const CEndOnExit&) = delete;

 private:
  sgctls::IProgressListener& m_progress;
};

// Digits and the minus sign are ASCII, so widening char by char gives the right UTF-16 text.
std::u16string Decimal(int32_t value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

}  // namespace extract_items

CExtractItemProvider::CExtractItemProvider(ureapputil::IResearchObjectsProvider& researchObjects,
                                           fenk::IDocument& document, ure::IDocumentIndex& index,
                                           uint32_t start, uint32_t end,
                                           sgctls::IProgressListener& progress)
    : m_objects(researchObjects),
      m_document(document),
      m_index(index),
      m_start(start),
      m_end(end),
      m_progress(progress) {}

// Indexes without pages or paragraphs cannot place an item (reference
// works, most generated documents): the item then has no location rather
// than failing the whole extraction.
void CExtractItemProvider::SetLocation(CExtractEditorInput::ExtractItem& item, int32_t position) {
  // Cleared first, so that every early return below leaves an item without a location.
  item.labelled = 0;
  item.page = 0;
  item.paragraph = 0;
  if (!m_index.HasPages() || !m_index.HasParagraphs()) return;
  ure::IDocumentIndex::CTextRange page;
  if (!m_index.FindPage(position, page, true)) return;
  ure::IDocumentIndex::CTextRange paragraph;
  if (!m_index.FindParagraph(paragraph, position)) return;
  // An index without paragraph numbers and a paragraph numbered 0 take the same way: both fall
  // through to counting on the page.
  const int32_t number = m_index.HasParagraphNumbers() ? paragraph.GetWord(3) : 0;
  if (number != 0) {
    ure::IDocumentIndex::CTextRange paragraphPage;
    // The page is looked up from the paragraph's own position, not the item's. If the paragraph's
    // position lies on page 12 and the item's on page 13, the item says page 12. The item's page
    // serves only when that lookup fails.
    const bool found = m_index.FindPage(paragraph.GetWord(1), paragraphPage, true);
    item.page = (found ? paragraphPage : page).GetWord(1);
    item.paragraph = number;
    item.labelled = 1;
    return;
  }
  // Without a printed number the paragraph is counted on the page. The ordinal starts at 0, so
  // ordinal 4 becomes paragraph 5, and labelled stays 0 to mark the number as counted. Both fields
  // are set only after the index calls that may throw, so a throw leaves them 0.
  try {
    if (m_index.GetPageParagraphCount(page) == 0) return;
    ure::IDocumentIndex::CTextRange onPage;
    uint32_t ordinal = 0;
    if (m_index.FindParagraphPage(paragraph, onPage, ordinal)) {
      item.page = page.GetWord(1);
      item.paragraph = static_cast<int32_t>(ordinal) + 1;
    }
  } catch (const sgutil::CNotSupportedException&) {
    // A document without pages gives the item no page.
  }
}

bool CExtractItemProvider::Extract(platform::WindowHandle, bool bibleCitations,
                                   bool publicationReferences, bool questions, bool footnotes,
                                   uint16_t& language,
                                   std::vector<CExtractEditorInput::ItemPointer>& items) {
  using namespace extract_items;
  items.clear();
  const bool single = m_start == m_end;
  // The index takes signed positions. A value above INT32_MAX turns negative here, and the sort at
  // the end casts back to unsigned to keep the order right.
  const auto start = static_cast<int32_t>(m_start);
  const auto end = static_cast<int32_t>(m_end);

  std::vector<ure::CDocumentIndexBibleCitation> citations;
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  // Without a preferred Bible the records are not read at all, so they do not count towards the
  // progress total either.
  if (bibleCitations && m_index.HasBibleCitations()) {
    bible = m_objects.GetPreferredBible();
    if (bible.Get() != nullptr) {
      if (single) {
        m_index.GetBibleCitationsAt(start, citations);
      } else {
        m_index.GetBibleCitations(start, end, citations);
      }
    }
  }
  std::vector<ure::CDocumentIndexPublicationCitationInfo> references;
  // Held outside the block because the plain librarian pointer taken from it is used again in the
  // resolving loop below.
  sgutil::TMngPointer<ure::ILibrary> library;
  ure::ILibrarian* librarian = nullptr;
  if (publicationReferences && m_index.HasPublicationCitations()) {
    library = m_objects.GetLibrary();
    librarian = library.Get() != nullptr ? library->GetLibrarian() : nullptr;
    // Filled apart from the references and not looked at again: what lands here gives no item and
    // no progress step.
    std::vector<ure::CDocumentIndexPublicationCitationInfo> unreachable;
    if (librarian != nullptr) {
      CollectPublicationCitationTargets(*librarian, m_index, start, end, references, unreachable);
    }
  }
  std::vector<ure::IDocumentIndex::CElementInfo> questionRecords;
  if (questions && m_index.HasQuestionTexts()) {
    if (single) {
      m_index.GetQuestionTextsAt(start, questionRecords);
    } else {
      m_index.GetQuestionTexts(start, end, questionRecords);
    }
  }
  std::vector<ure::IDocumentIndex::CElementInfo> footnoteRecords;
  if (footnotes && m_index.HasFootnotes()) {
    if (single) {
      m_index.GetFootnotesAnchoredAt(start, footnoteRecords);
    } else {
      m_index.GetFootnotesAnchoredIn(start, end, footnoteRecords);
    }
  }

  const size_t total =
      citations.size() + references.size() + questionRecords.size() + footnoteRecords.size();
  m_progress.Begin(static_cast<int32_t>(std::min<size_t>(total, INT32_MAX)));
  bool cancelled = false;
  {
    const CEndOnExit ending(m_progress);
    // Called once per record, also for a record that gave no item, so that the steps add up to the
    // total given to Begin. False tells the loop to stop.
    const auto stepped = [&] {
      m_progress.Step(1);
      cancelled = m_progress.IsCancelled();
      return !cancelled;
    };
    // The list and the caller share the item, so the text and references set after this returns
    // still reach the list.
    const auto add = [&](int32_t kind, int32_t position) {
      ItemPointer item(new Item());
      item->kind = kind;
      item->number = position;
      SetLocation(*item, position);
      items.push_back(item);
      return item;
    };

    if (!m_progress.IsCancelled() && !citations.empty()) {
      // The Bible cannot be null here: citations are only filled when one was found.
      const auto formatter =
          fenk::CreateELQBibleCitationFormatter(bible->GetLanguage(), 2, false, false);
      for (const ure::CDocumentIndexBibleCitation& record : citations) {
        const sgutil::TMngPointer<ure::IBiblePublication> preferred = m_objects.GetPreferredBible();
        uint32_t document = 0;
        if (preferred.Get() != nullptr && preferred->FindBookDocument(record.GetBook(), document)) {
          const ItemPointer item = add(1, record.GetSecondValue());
          fenk::CFENKString text;
          record.Format(text, *formatter);
          item->text = text;
          item->citation.Reset(new fenk::CBibleCitation(record));
        }
        if (!stepped()) break;
      }
    }
    // Asked again because a kind without records never calls stepped and would miss a
    // cancellation.
    cancelled = cancelled || m_progress.IsCancelled();
    if (!cancelled && librarian != nullptr) {
      for (const ure::CDocumentIndexPublicationCitationInfo& record : references) {
        std::vector<ure::CDocumentTextReference> resolved;
        try {
          librarian->ResolveCitation(record, resolved, true, nullptr);
        } catch (const sgutil::CException&) {
          // Drops whatever was filled in before the throw, so that a half resolved citation gives
          // no items. The record still takes its step.
          resolved.clear();
        }
        // One record may give several items at the same position: three resolved documents make
        // three items but one step.
        for (const ure::CDocumentTextReference& reference : resolved) {
          const ItemPointer item = add(2, record.GetPositionValue());
          const sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> supplier =
              m_objects.GetDocumentDescriptionSupplier(reference);
          // Without a supplier the item stays in the list with no description set, and still
          // carries its reference.
          if (supplier.Get() != nullptr) {
            ureapputil::CDocumentDescriptionFormat format = supplier->GetDescriptionFormat(0);
            format.LabelStyle = 2;
            format.DateStyle = 1;
            fenk::CFENKString description;
            supplier->GetDescription(description, 0, format, reference.GetTextStart(),
                                     reference.GetTextLength());
            item->text = description;
          }
          item->textReference = reference;
          item->extendToHeading = record.GetNumberList().empty() ? 1 : 0;
        }
        if (!stepped()) break;
      }
    }
    cancelled = cancelled || m_progress.IsCancelled();
    // Questions and footnotes differ only in kind and name, so both go through here. The text is
    // the name plus the paragraph when SetLocation found one: "Fragen" with paragraph 12 gives
    // "Fragen 12", and with paragraph 0 just "Fragen".
    const auto addRanges = [&](int32_t kind,
                               const std::vector<ure::IDocumentIndex::CElementInfo>& records,
                               const char16_t* key) {
      if (cancelled) return;
      const std::u16string name = FrameworkBundleText(key);
      for (const ure::IDocumentIndex::CElementInfo& record : records) {
        const ItemPointer item = add(kind, record.GetWord(1));
        std::u16string text = name;
        if (item->paragraph > 0) text += u" " + Decimal(item->paragraph);
        item->text = fenk::WStringToFENK(text, m_document.GetProperties()->GetLanguage(), 1);
        item->reference.Reset(new ure::IDocumentIndex::CElementInfo(record));
        if (!stepped()) return;
      }
      cancelled = cancelled || m_progress.IsCancelled();
    };
    addRanges(3, questionRecords, u"EXTRACT_QUESTION_ITEM_NAME");
    addRanges(4, footnoteRecords, u"EXTRACT_FOOTNOTE_ITEM_NAME");
  }
  // The language is left untouched on this way out, so the caller may read it only after true.
  if (cancelled) {
    items.clear();
    return false;
  }
  language = m_document.GetProperties()->GetLanguage();
  // Position first, then kind: items at one place come in the same order
  // every time.
  std::stable_sort(items.begin(), items.end(), [](const ItemPointer& a, const ItemPointer& b) {
    // Compared unsigned, so that positions past INT32_MAX come last rather than first. A question
    // at 50, a footnote at 20 and a citation at 50 come out as footnote, citation, question. Items
    // equal in both keep the order in which they were added.
    const auto left = static_cast<uint32_t>(a->number);
    const auto right = static_cast<uint32_t>(b->number);
    return left != right ? left < right : a->kind < b->kind;
  });
  return true;
}

}  // namespace ureappframework
