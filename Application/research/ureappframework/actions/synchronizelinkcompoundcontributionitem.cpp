/*
 * Builds menu entries at run time for a link at the caret that leads to more than one target, one
 * entry per target. FindLinkContext collects the active editor's interfaces, LinksAtCaret finds
 * the link, TargetLabels names its targets, and GetContributionItems wraps the labels in actions
 * that carry the target's number. Fill puts the result into the native menu, pairing m_entries
 * with m_items by index, so the two lists must stay in step. IsVisible runs the same first steps
 * but builds no entries.
 */
#include "ureappframework/actions/synchronizelinkcompoundcontributionitem.h"

#include <optional>

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkapputil/bibleversetable.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/biblecitation.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/model/textlink.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/ureexceptions.h"
#include "ureappframework/browser/activeeditor.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureappframework/synchronization/linksynchronization.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"

namespace ureappframework {

namespace {

// The active editor as the menu reads it.
struct SLinkContext {
  ResearchObjectsPointer provider;
  fenk::IBrowserView* view = nullptr;
  fenk::IBrowserModel* model = nullptr;
  IResearchBrowserModel* researchModel = nullptr;
  // The view and model pointers above are adapters obtained from this editor, so it is kept beside
  // them for as long as they are used.
  sgutil::TMngPointer<appframework::IAdaptable> editor;
};

// The cast relies on GetAdapter answering with the very type named by typeid; a null answer stays
// null.
template <class T>
T* AdapterOf(appframework::IAdaptable& adaptable) {
  return static_cast<T*>(adaptable.GetAdapter(typeid(T)));
}

// Overwrites the provider only with one that is not null, so an input that adapts to T but has no
// provider leaves the earlier find in place.
template <class T>
void TakeProvider(appframework::IAdaptable& input, ResearchObjectsPointer& provider) {
  if (T* adapter = AdapterOf<T>(input)) {
    if (ResearchObjectsPointer found = adapter->GetResearchObjectsProvider(); found != nullptr)
      provider = found;
  }
}

// Gives a context only when the provider, view, model and research model are all present, so
// callers use these without checking them again. Anything missing on the way gives an empty
// optional.
std::optional<SLinkContext> FindLinkContext() {
  SLinkContext context;
  context.editor = GetActiveEditor();
  if (context.editor == nullptr) return std::nullopt;
  auto* part = AdapterOf<appframework::IEditorPart>(*context.editor);
  // An editor that does not offer itself as an adapter may still implement IEditorPart directly.
  if (part == nullptr) part = dynamic_cast<appframework::IEditorPart*>(context.editor.Get());
  if (part == nullptr) return std::nullopt;
  const sgutil::TMngPointer<appframework::IEditorInput> input = part->GetEditorInput();
  if (input == nullptr) return std::nullopt;
  // A later kind of input replaces what an earlier one gave.
  TakeProvider<IResearchDocumentReferenceEditorInput>(*input, context.provider);
  // The order of these calls is a ranking: an input that gives a provider both as daily text and
  // as extract ends with the extract's, and the multimedia input, asked last, outranks the others.
  TakeProvider<CDailyTextEditorInput>(*input, context.provider);
  TakeProvider<CMultipleBibleCitationDocumentEditorInput>(*input, context.provider);
  TakeProvider<CExtractEditorInput>(*input, context.provider);
  TakeProvider<CResearchMultipleDocumentEditorInput>(*input, context.provider);
  TakeProvider<CMultimediaMultipleDocumentEditorInput>(*input, context.provider);
  if (context.provider == nullptr) return std::nullopt;
  context.view = AdapterOf<fenk::IBrowserView>(*context.editor);
  context.model = AdapterOf<fenk::IBrowserModel>(*context.editor);
  context.researchModel = AdapterOf<IResearchBrowserModel>(*context.editor);
  if (context.view == nullptr || context.model == nullptr || context.researchModel == nullptr)
    return std::nullopt;
  return context;
}

std::vector<fenk::CTextLink> LinksAtCaret(const SLinkContext& context) {
  std::vector<fenk::CTextLink> links;
  fenk::ITextLinkProvider* provider = context.model->GetTextLinkProvider();
  if (provider == nullptr) return links;
  int32_t anchor = 0;
  int32_t caret = 0;
  // The anchor is read but plays no part: a selection from 10 to 40 looks for links at 40 only.
  context.view->GetSelection(anchor, caret);
  if (caret < 0) return links;
  const auto at = static_cast<uint32_t>(caret);
  provider->GetLinksOverlappingRange(at, at + 2, links);
  return links;
}

// Without a supplier for the reference the text comes back empty; TargetLabels still adds it, so
// the numbering of the targets holds.
fenk::CFENKString Describe(ureapputil::IResearchObjectsProvider& provider,
                           const ure::CDocumentReference& reference) {
  fenk::CFENKString text;
  const sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> supplier =
      provider.GetDocumentDescriptionSupplier(reference);
  if (supplier != nullptr)
    supplier->GetDescription(text, 5, supplier->GetDescriptionFormat(5), 0, -1);
  return text;
}

// The Bible whose language names the passages of a Bible citation link: the
// preferred one, unless the citation lies in a Bible (the shown document or
// the one the link's text belongs to is of publication class 2) whose own
// publication can be had.
sgutil::TMngPointer<ure::IBiblePublication> CitationBible(
    const fenk::CTextLink& link, ure::IDocumentIndex& index,
    ureapputil::IResearchObjectsProvider& provider) {
  constexpr uint16_t kBibleClass = 2;
  sgutil::TMngPointer<ure::IBiblePublication> bible = provider.GetPreferredBible();
  // The link's own span becomes the reference: a link from 100 to 120 is passed as start 100,
  // length 20.
  const ure::CDocumentTextReference reference = index.MakeTextReference(
      static_cast<int32_t>(link.GetStart()), static_cast<int32_t>(link.GetEnd() - link.GetStart()));
  // A reference that lacks its document, publication or collection cannot lead to a Bible of its
  // own, so the preferred one stands. That one may be null, which the caller checks.
  if (reference.GetDocument() == -1 || reference.GetPublication() == -1 ||
      reference.GetCollection() == 0) {
    return bible;
  }
  const sgutil::TMngPointer<ure::IResearchConfiguration> configuration =
      provider.GetResearchConfiguration();
  const sgutil::TMngPointer<ure::IPublicationCollection> collection =
      configuration != nullptr ? configuration->GetCollection(reference.GetCollection())
                               : sgutil::TMngPointer<ure::IPublicationCollection>();
  if (collection == nullptr) return bible;
  // The shown document is tested first, so the index of the referenced document is fetched only
  // when the shown one is not of the Bible class.
  bool inBible = index.GetDocumentProperty12() == kBibleClass;
  if (!inBible) {
    const sgutil::TMngPointer<ure::IDocumentIndex> referenced =
        provider.GetDocumentIndex(reference);
    inBible = referenced != nullptr && referenced->GetDocumentProperty12() == kBibleClass;
  }
  if (!inBible) return bible;
  sgutil::TMngPointer<ure::IBiblePublication> own;
  // The publication may not be had from the collection; own then stays null and the preferred
  // Bible is used after all.
  collection->GetBiblePublication(own, static_cast<uint32_t>(reference.GetPublication()));
  return own != nullptr ? own : bible;
}

// The FENK labels of the link's targets, one per target in target order;
// empty when the link has at most one.
std::vector<fenk::CFENKString> TargetLabels(const fenk::CTextLink& link,
                                            const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                                            ureapputil::IResearchObjectsProvider& provider,
                                            uint16_t language) {
  std::vector<fenk::CFENKString> labels;
  // The link kind decides how targets are found and named. Kinds without a case here give no
  // labels, and so no entries.
  switch (link.GetKind()) {
    case 0: {
      const std::vector<fenk::CBibleCitation> targets =
          GetBibleCitationSynchronizeTargets(link, index.Get());
      // A single target needs no choice, so nothing is listed. From two on, a label's place in the
      // list is the target number its action gets, so no target may be skipped or reordered.
      if (targets.size() < 2) break;
      // The document's language serves when no Bible is found. The index is used here without a
      // check, so callers must pass one that is not null.
      uint16_t bibleLanguage = index->GetLanguage();
      if (const auto bible = CitationBible(link, *index, provider); bible != nullptr)
        bibleLanguage = bible->GetLanguage();
      const auto formatter = fenk::CreateELQBibleCitationFormatter(bibleLanguage, 0, false, false);
      for (const fenk::CBibleCitation& citation : targets) {
        fenk::CFENKString text;
        citation.Format(text, *formatter);
        labels.push_back(text);
      }
      break;
    }
    case 3:
    case 8: {
      // Both kinds yield document text references and share the labelling below; only the function
      // that resolves the link differs.
      const std::vector<ure::CDocumentTextReference> targets =
          link.GetKind() == 3
              ? GetPublicationCitationSynchronizeTargets(link, index.Get(), &provider)
              : GetTextCitationSynchronizeTargets(link, index.Get(), &provider);
      if (targets.size() < 2) break;
      for (const ure::CDocumentTextReference& target : targets)
        labels.push_back(Describe(provider, target));
      break;
    }
    case 7: {
      const std::vector<IVerseCitations::SCitingDocument> targets =
          GetPublicationIndexSynchronizeTargets(link, index.Get(), &provider);
      if (targets.size() < 2) break;
      const sgutil::TMngPointer<ure::ILibrary> library = provider.GetLibrary();
      // The passages are written in the language the caller passes, that of the library, and not
      // in a Bible's language as for kind 0.
      const auto formatter = fenk::CreateELQBibleCitationFormatter(language, 2, false, true);
      for (const IVerseCitations::SCitingDocument& target : targets) {
        fenk::CFENKString label;
        // The exception is caught for one target at a time: a publication that is not available
        // costs its entry the symbol, while the passage and the remaining targets are kept.
        try {
          sgutil::TMngPointer<ure::IPublication> publication;
          if (library != nullptr) library->GetPublication(publication, target.publication);
          if (publication != nullptr) label = publication->GetSymbol();
        } catch (const ure::CPublicationNotAvailableException&) {
          label.clear();
        }
        // The two spaces part the symbol from the passage; without a symbol the label starts with
        // the passage itself.
        if (!label.empty()) label.append(2, fenk::kRegularSpaceCode);
        uint32_t book = 0;
        uint32_t chapter = 0;
        uint32_t verse = 0;
        // The table splits the single verse number into book, chapter and verse. Bible numbers
        // stay within 66 books, 150 chapters and 176 verses, so the casts to eight bits below lose
        // nothing.
        fenkapputil::CBibleVerseTable::GetInstance().GetBookChapterVerse(target.verse, book,
                                                                         chapter, verse);
        fenk::CFENKString passage;
        fenk::CBibleCitation(static_cast<uint8_t>(book), static_cast<uint8_t>(chapter),
                             static_cast<uint8_t>(verse))
            .Format(passage, *formatter);
        labels.push_back(label + passage);
      }
      break;
    }
    default:
      break;
  }
  return labels;
}

// The frame of the active workbench window, which sends the entries'
// synchronization; none without a workbench.
platform::WindowHandle ActiveShellWindow() {
  const sgutil::TMngPointer<appframework::IWorkbench> workbench =
      appframework::CPlatformUI::GetWorkbench();
  if (workbench == nullptr) return platform::kNoWindow;
  const sgutil::TMngPointer<appframework::IWorkbenchWindow> window =
      workbench->GetActiveWorkbenchWindow();
  // A missing window or shell leads to kNoWindow just as a missing workbench does, so callers get
  // a handle value in each case.
  appframework::ext::win32::CWin32Shell* shell = window != nullptr ? window->GetShell() : nullptr;
  return shell != nullptr ? shell->GetHandle() : platform::kNoWindow;
}

// Windows menus take a single ampersand as the mark of an access key and show a doubled one as one
// character: "Q&A" is passed as "Q&&A" to appear as "Q&A".
std::u16string DoubledAmpersands(const std::u16string& text) {
  std::u16string out;
  for (const char16_t c : text) {
    out.push_back(c);
    if (c == u'&') out.push_back(u'&');
  }
  return out;
}

}  // namespace

std::vector<sgutil::TMngPointer<appframework::IContributionItem>>
CAbstractSynchronizeLinkCompoundContributionItem::GetContributionItems() {
  // Cleared before the first early return, so a call that finds no link leaves no entries from the
  // previous menu for Fill to add.
  m_entries.clear();
  std::vector<sgutil::TMngPointer<appframework::IContributionItem>> result;
  const std::optional<SLinkContext> context = FindLinkContext();
  if (!context) return result;
  const std::vector<fenk::CTextLink> links = LinksAtCaret(*context);
  if (links.empty()) return result;
  // Only the first link at the caret is offered. This is a reference into links, which must
  // therefore stay unchanged to the end of the method.
  const fenk::CTextLink& link = links.front();
  const sgutil::TMngPointer<ure::IDocumentIndex> index = context->researchModel->GetDocumentIndex();
  // Checked before TargetLabels, which uses the index directly. Links of kind 100 and above are
  // left out whatever their targets.
  if (index == nullptr || link.GetKind() >= 100) return result;
  uint16_t language = 0;
  try {
    // The language stays 0 when the provider has no library.
    if (const auto library = context->provider->GetLibrary(); library != nullptr)
      language = library->GetLanguage();
    const std::vector<fenk::CFENKString> labels =
        TargetLabels(link, index, *context->provider, language);
    // The window is looked up once for all entries, and not at all when there is nothing to list.
    const platform::WindowHandle shell = labels.empty() ? platform::kNoWindow : ActiveShellWindow();
    for (size_t i = 0; i < labels.size(); ++i) {
      // Ampersands are doubled last, on the text as converted for the menu font, because that is
      // the text the menu reads.
      const std::u16string label =
          DoubledAmpersands(fenkappframework::ToMenuFontText(labels[i], language, 1));
      // Each round adds one item, so result.size() equals i and the ids run "dynamicItem0",
      // "dynamicItem1" and on. Decimal digits are plain ASCII, so widening them char by char is
      // exact.
      const std::u16string id = u"dynamicItem" + [](size_t n) {
        const std::string digits = std::to_string(n);
        return std::u16string(digits.begin(), digits.end());
      }(result.size());
      // The index i tells the action which target to take, counted in the order TargetLabels
      // returned.
      const sgutil::TMngPointer<appframework::IAction> action(new CSynchronizeLinkItemAction(
          label, id, GetItemImageDescriptor(), link, static_cast<uint32_t>(i), index,
          context->provider, shell));
      result.push_back(sgutil::TMngPointer<appframework::IContributionItem>(
          new appframework::CActionContributionItem(action)));
      // Added right after the item, so that m_entries[i] always describes result[i].
      m_entries.push_back({label, GetItemCommandId()});
    }
  } catch (const sgutil::CException&) {
    // A library that cannot answer gives no entries rather than a broken menu.
    m_entries.clear();
    // Both lists are emptied together: a failure at the third entry leaves none, not two entries
    // without matching items.
    result.clear();
  }
  return result;
}

void CAbstractSynchronizeLinkCompoundContributionItem::Fill(platform::MenuHandle menu,
                                                            int32_t index) {
  // This call also refills m_entries, so it must come before the loop. The items are stored in a
  // member because Register below is handed plain pointers to them, which must outlast this
  // method.
  m_items = GetContributionItems();
  auto& records = appframework::ext::win32::CMenuItemToContributionItemMapper::GetInstance();
  for (size_t i = 0; i < m_entries.size() && i < m_items.size(); ++i) {
    const SEntry& entry = m_entries[i];
    // Command id 0 makes the entry a separator; any other id makes it a text item.
    const uint32_t flags = entry.commandId == 0 ? platform::kMfSeparator : platform::kMfString;
    int32_t position = -1;
    if (index == -1) {
      if (!platform::AppendMenu(menu, flags, entry.commandId, entry.label)) continue;
      // The new item is the last one, so its position is the count less one: a menu that grows
      // from 5 to 6 items has it at 5.
      position = platform::GetMenuItemCount(menu) - 1;
    } else {
      // Later entries go behind earlier ones: with index 3 the first three land at 3, 4 and 5. An
      // entry the menu refuses is not registered.
      position = index + static_cast<int32_t>(i);
      if (!platform::InsertMenu(menu, position, flags | platform::kMfByPosition, entry.commandId,
                                entry.label))
        continue;
    }
    records.Register(menu, position, m_items[i].Get());
  }
}

bool CAbstractSynchronizeLinkCompoundContributionItem::IsVisible() {
  const std::optional<SLinkContext> context = FindLinkContext();
  if (!context) return false;
  const std::vector<fenk::CTextLink> links = LinksAtCaret(*context);
  // Two links at the caret settle the answer without asking for the index or the library; a single
  // link must have several targets to count.
  if (links.size() >= 2) return true;
  if (links.empty()) return false;
  const sgutil::TMngPointer<ure::IDocumentIndex> index = context->researchModel->GetDocumentIndex();
  if (index == nullptr) return false;
  try {
    return HasSeveralSynchronizeTargets(links.front(), index, context->provider);
  } catch (const sgutil::CException&) {
    // A failing library hides the item here, in line with GetContributionItems, which then gives
    // no entries.
    return false;
  }
}

}  // namespace ureappframework
