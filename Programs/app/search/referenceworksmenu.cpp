/*
 * Builds the entries a menu offers for the text selected in the active research editor, and opens
 * the topic document behind a picked entry. Filling the menu first gathers the entries: the
 * editor's input yields the provider of research objects, its view the selected text, and that
 * text is looked up among reference works and multimedia sets. The items and the records of their
 * native text and command are built in step, so equal positions must keep describing the same
 * entry. The native items are then registered with a shared mapper, which has to forget them
 * before the items are released. A picked topic opens its editor through the display's queue, not
 * within the menu call.
 */
#include "app/search/referenceworksmenu.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/preferences/applicationpreferencesfacade.h"
#include "app/search/lookupactions.h"
#include "app/shell/activeworkbenchpage.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/separator.h"
#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"
#include "appframework/nativewindow/mfcimagedescriptor.h"
#include "appframework/parts/ieditorinput.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/openeditorrunner.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkapputil/bibleversetable.h"
#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/biblecitation.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "platform/windows/menu.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/publication/ipublication.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/publicationcitationbuilder.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureappframework/lookup/lookupcontextmenu.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/citations/publicationcitationformatter.h"
#include "ureapputil/lookup/multimediaitemfinder.h"
#include "ureapputil/lookup/referenceworktopics.h"
#include "ureapputil/text/textfunctions.h"
#include "ureformats/multimedia/multimediadata.h"

namespace {

using MenuItemPointer = sgutil::TMngPointer<appframework::IContributionItem>;
using MenuProviderPointer = sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>;

// Every topic entry shares this one number, as the media entries share theirs, so the command
// cannot tell which entry was picked; the mapper's record of menu and position does that. The
// number also picks the button picture in EntryCommandImage.
constexpr uint32_t kTopicEntryCommand = 32999;
constexpr uint32_t kPickedMediaEntryCommand = 32876;
constexpr uint32_t kListedMediaEntryCommand = 32877;
constexpr uint32_t kLookupEntryCommand = 32095;
constexpr uint16_t kIdsLookupEntryText = 33016;
constexpr uint32_t kEntryToolBar = 31202;
constexpr uint32_t kEntryHighColourToolBar = 31203;
// The longest selection looked up, in codes: a topic or a name is short,
// and a whole document is no topic.
constexpr uint32_t kMaxTopicLookupCodes = 1024;

// The cast is unchecked: an adapter has to answer typeid(T) with a pointer to exactly T. Callers
// test the result for null, which stands for an interface that is not offered.
template <class T>
T* MenuEditorAdapterOf(appframework::IAdaptable& adaptable) {
  return static_cast<T*>(adaptable.GetAdapter(typeid(T)));
}

// The provider found so far stays when the input is not of kind T or has no provider to give, so
// the calls can be chained in any number.
template <class T>
void TakeInputProvider(appframework::IAdaptable& input, MenuProviderPointer& provider) {
  if (T* adapter = MenuEditorAdapterOf<T>(input)) {
    if (MenuProviderPointer found = adapter->GetResearchObjectsProvider(); found != nullptr)
      provider = found;
  }
}

// The active editor as the menu reads it.
struct SMenuEditorContext {
  // Holds the editor for as long as the context lives, because the plain view and model pointers
  // below are borrowed from its adapters.
  sgutil::TMngPointer<appframework::IEditorPart> editor;
  MenuProviderPointer provider;
  // Set only for an input that refers to a single document; the multimedia lookup takes the shown
  // publication from it.
  std::optional<ure::CDocumentTextReference> shown;
  fenk::IBrowserView* view = nullptr;
  fenk::IBrowserModel* model = nullptr;
};

// Gives a context only when provider, view, model and browser document are all there, so the
// caller may dereference them without further tests.
std::optional<SMenuEditorContext> FindMenuEditorContext() {
  SMenuEditorContext context;
  context.editor = GetActivePageEditor();
  if (context.editor == nullptr) return std::nullopt;
  const sgutil::TMngPointer<appframework::IEditorInput> input = context.editor->GetEditorInput();
  if (input == nullptr) return std::nullopt;
  // A later kind of input replaces what an earlier one gave.
  if (auto* reference =
          MenuEditorAdapterOf<ureappframework::IResearchDocumentReferenceEditorInput>(*input)) {
    // Assigned even when null, unlike in the calls below; as this is the first source, no earlier
    // provider can be lost.
    context.provider = reference->GetResearchObjectsProvider();
    context.shown = reference->GetDocumentReference();
  }
  TakeInputProvider<ureappframework::CDailyTextEditorInput>(*input, context.provider);
  TakeInputProvider<ureappframework::CMultipleBibleCitationDocumentEditorInput>(*input,
                                                                                context.provider);
  TakeInputProvider<ureappframework::CExtractEditorInput>(*input, context.provider);
  TakeInputProvider<ureappframework::CResearchMultipleDocumentEditorInput>(*input,
                                                                           context.provider);
  TakeInputProvider<ureappframework::CMultimediaMultipleDocumentEditorInput>(*input,
                                                                             context.provider);
  if (context.provider == nullptr) return std::nullopt;
  context.view = MenuEditorAdapterOf<fenk::IBrowserView>(*context.editor);
  context.model = MenuEditorAdapterOf<fenk::IBrowserModel>(*context.editor);
  // The research model is asked for only to see that it exists: an editor without it gets no
  // entries, even if it has a view and a plain browser model.
  if (context.view == nullptr || context.model == nullptr ||
      MenuEditorAdapterOf<ureappframework::IResearchBrowserModel>(*context.editor) == nullptr ||
      context.model->GetBrowserDocument() == nullptr) {
    return std::nullopt;
  }
  return context;
}

// The text at the selection: the range between the ends, or the word at the
// one position; an end of -1 is no end (none at all: no text).
fenk::CFENKString SelectionLookupText(fenk::IBrowserView& view, fenk::IDocument& document) {
  int32_t anchor = -1;
  int32_t caret = -1;
  view.GetSelection(anchor, caret);
  if (anchor < 0 && caret < 0) return {};
  // A single valid end is copied to the other, so that the two become equal and the word at that
  // position is taken.
  if (anchor < 0) anchor = caret;
  if (caret < 0) caret = anchor;
  const auto low = static_cast<uint32_t>(std::min(anchor, caret));
  const auto high = static_cast<uint32_t>(std::max(anchor, caret));
  if (low == high) return ureapputil::GetWordAt(document, low);
  // Positions advance by two for each code, hence the halving. An anchor of 40 and a caret of 20
  // give low 20 and high 40, so 10 codes are read from position 20; a selection of 5000 positions
  // is cut from 2500 codes to 1024.
  return ureapputil::ReadDocumentText(document, std::min((high - low) / 2, kMaxTopicLookupCodes),
                                      low);
}

// The number is the size of the result list before the entry is added, so the ids within one menu
// are distinct: the first entry gets dynamicItem0, the next dynamicItem1.
std::u16string DynamicItemId(size_t number) {
  const std::string digits = std::to_string(number);
  return u"dynamicItem" + std::u16string(digits.begin(), digits.end());
}

// Ampersands are escaped last, on the text as it will be shown; a bare one would be taken by the
// native menu as the mark of an access key and vanish from the label.
std::u16string TopicMenuText(const fenk::CFENKString& label, uint16_t language) {
  std::u16string text = fenkappframework::ToMenuFontText(label, language, 0);
  ureappframework::EscapeMenuAmpersands(text);
  return text;
}

// The picture of the command's button; none when the tool bar is not among
// the program's resources.
sgutil::TMngPointer<appframework::CImageDescriptor> EntryCommandImage(uint32_t command) {
  try {
    return sgutil::TMngPointer<appframework::CImageDescriptor>(
        new appframework::ext::win32::CMFCImageDescriptor(
            sgutil::CResourceName(kEntryToolBar), sgutil::CResourceName(kEntryHighColourToolBar),
            command, false));
  } catch (const sgutil::CException&) {
    return {};
  }
}

// The symbol of the volume that holds the document, the work's own
// without one.
fenk::CFENKString TopicVolumeSymbol(ure::IReferenceWorkPublication& work, int32_t document) {
  // A document of -1 or one past the end skips the volume and takes the work's own symbol, as does
  // a volume with an empty symbol.
  if (document >= 0 && static_cast<uint32_t>(document) < work.GetDocumentCount()) {
    uint32_t volume = 0;
    uint32_t within = 0;
    work.GetVolumeOfDocument(static_cast<uint32_t>(document), volume, within);
    if (volume < work.GetVolumeCount()) {
      std::u16string symbol;
      work.GetVolumeSymbol(symbol, volume);
      if (!symbol.empty()) return fenk::CFENKString(symbol);
    }
  }
  return work.GetSymbol();
}

// The topic document described as its volume writes citations; empty when
// the volume, its index or its style cannot be had.
fenk::CFENKString DescribedTopicDocument(ure::IReferenceWorkPublication& work, uint32_t document,
                                         const fenk::CFENKString& title) {
  // The document number counts through the whole work; the volume's own index needs the number
  // within that volume, which this call works out. The caller has already checked the number
  // against the work's document count.
  uint32_t volume = 0;
  uint32_t within = 0;
  work.GetVolumeOfDocument(document, volume, within);
  const sgutil::TMngPointer<ure::IPublication> part = work.GetVolume(volume);
  if (part == nullptr || within >= part->GetDocumentCount()) return {};
  const sgutil::TMngPointer<ure::IDocumentIndex> index = part->GetDocumentIndex(within);
  const sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> style =
      part->GetReferenceFormatInfo();
  if (index == nullptr || style == nullptr) return {};
  ure::CPublicationCitationInfo citation;
  ure::CPublicationCitationBuilder builder;
  builder.BuildFromPublication(*part, *index, citation);
  builder.BuildFromDocumentIndex(*index, 0, -1, citation);
  // Replaces whatever strings the builders left with the title alone, so it has to follow both of
  // them.
  citation.GetStrings() = {title};
  ureapputil::CPublicationCitationFormatter formatter(
      {1, 2, 3, 4, 5, 7, 8, 9, 10, 11}, ureapputil::CDocumentDescriptionFormat(0, 1, 0, 1, 0, 0));
  fenk::CFENKString text;
  formatter.Format(text, citation, *style);
  return text;
}

// The label of a topic hit in the work's language; empty when the work
// cannot be had or the hit is of no known kind.
fenk::CFENKString TopicHitLabel(const ureapputil::CLookupHit& hit,
                                ure::IReferenceWorkCollection& works,
                                fenk::IBibleCitationFormatter& formatter, uint16_t& language) {
  // In a hit, value1 is the work's number in the collection, value2 the document and value4 the
  // verse number of a verse place. A negative one has to be caught before the cast to unsigned.
  if (hit.value1 < 0) return {};
  sgutil::TMngPointer<ure::IReferenceWorkPublication> work;
  try {
    works.GetReferenceWorkPublication(work, static_cast<uint32_t>(hit.value1));
  } catch (const sgutil::CException&) {
    return {};
  }
  if (work == nullptr) return {};
  // Written only once the work is at hand; on the earlier returns the caller's language stays as
  // it was.
  language = work->GetLanguage();
  if (hit.kind == ureapputil::CLookupHit::kVersePlace) {
    if (hit.value4 < 0) return {};
    uint32_t book = 0;
    uint32_t chapter = 0;
    uint32_t verse = 0;
    fenkapputil::CBibleVerseTable::GetInstance().GetBookChapterVerse(
        static_cast<uint32_t>(hit.value4), book, chapter, verse);
    // The citation takes single bytes, so larger numbers are refused here; a chapter of 256 would
    // otherwise be cast to 0 and name another place.
    if (book == 0 || book > 255 || chapter > 255 || verse > 255) return {};
    fenk::CFENKString citation;
    fenk::CBibleCitation(static_cast<uint8_t>(book), static_cast<uint8_t>(chapter),
                         static_cast<uint8_t>(verse))
        .Format(citation, formatter);
    fenk::CFENKString label = TopicVolumeSymbol(*work, hit.value2);
    label += fenk::kRegularSpaceCode;
    label += citation;
    return label;
  }
  if (hit.kind != ureapputil::CLookupHit::kTopicDocument) return {};
  if (hit.value2 < 0 || static_cast<uint32_t>(hit.value2) >= work->GetDocumentCount()) return {};
  fenk::CFENKString title;
  work->GetDocumentTitle(static_cast<uint32_t>(hit.value2), title);
  fenk::CFENKString described =
      DescribedTopicDocument(*work, static_cast<uint32_t>(hit.value2), title);
  if (!described.empty()) return described;
  // The plain fallback when the volume cannot describe the document: the work's symbol, a space
  // and the title.
  fenk::CFENKString label = work->GetSymbol();
  label += fenk::kRegularSpaceCode;
  label += title;
  return label;
}

// Takes over a newly made action: the managed pointer holds it from here on, so callers neither
// keep nor delete it.
MenuItemPointer ActionEntryItem(appframework::IAction* action) {
  return MenuItemPointer(new appframework::CActionContributionItem(
      sgutil::TMngPointer<appframework::IAction>(action)));
}

}  // namespace

CReferenceWorksCompoundContributionItem::~CReferenceWorksCompoundContributionItem() {
  ReleaseItems();
}

void CReferenceWorksCompoundContributionItem::ReleaseItems() {
  // The native items of the last fill must not reach items that go.
  auto& records = appframework::ext::win32::CMenuItemToContributionItemMapper::GetInstance();
  for (const MenuItemPointer& item : m_items) records.Forget(item.Get());
  m_items.clear();
}

// Rebuilds m_entries along with the returned list, one record for each item, so any new kind of
// entry has to be added to both. Without a usable editor both stay empty, and even the lookup
// command is missing.
std::vector<MenuItemPointer> CReferenceWorksCompoundContributionItem::GetContributionItems() {
  m_entries.clear();
  std::vector<MenuItemPointer> result;
  const std::optional<SMenuEditorContext> context = FindMenuEditorContext();
  if (!context) return result;
  fenk::IBrowserDocument& document = *context->model->GetBrowserDocument();
  const uint16_t language =
      document.GetProperties() != nullptr ? document.GetProperties()->GetLanguage() : 0;
  fenk::CFENKString text = SelectionLookupText(*context->view, document);
  ureapputil::IResearchObjectsProvider& provider = *context->provider;

  // With no text both lookups are skipped; the menu then holds the lookup command alone, without a
  // separator.
  if (!text.empty()) {
    // Topic hits of the reference works.
    const sgutil::TMngPointer<ure::IReferenceWorkCollection> works =
        provider.GetReferenceWorkCollection();
    ureapputil::CLookupItemList groups;
    fenk::CFENKString cleaned;
    if (works != nullptr &&
        ureapputil::LookupReferenceWorkTopics(provider, text, groups, cleaned)) {
      const auto formatter = fenk::CreateELQBibleCitationFormatter(language, 0, false, false);
      for (const ureapputil::CLookupItem& group : groups) {
        for (const ureapputil::CLookupHit& hit : group.hits) {
          // Starts as the document's language and is replaced by the work's, in which the label is
          // written and its menu font text made.
          uint16_t labelLanguage = language;
          const fenk::CFENKString label = TopicHitLabel(hit, *works, *formatter, labelLanguage);
          // Skipped before either list grows, which keeps items and records paired.
          if (label.empty()) continue;
          const std::u16string menuText = TopicMenuText(label, labelLanguage);
          result.push_back(ActionEntryItem(new CReferenceTopicItemAction(
              menuText, DynamicItemId(result.size()), context->provider, hit,
              EntryCommandImage(kTopicEntryCommand))));
          m_entries.push_back({menuText, kTopicEntryCommand});
        }
      }
    }

    // Multimedia items of that name in the sets that serve the library.
    const int32_t shownPublication = context->shown ? context->shown->GetPublication() : -1;
    const fenk::CFENKString normalized = ureapputil::NormalizeMultimediaLookupText(text, language);
    for (const ureapputil::CMultimediaManagerInfo& info : provider.GetMultimediaManagers()) {
      const sgutil::TMngPointer<ure::IMultimediaManager>& manager = info.manager;
      if (manager == nullptr || !manager->HasData()) continue;
      // Only a manager of kind 2 is tied to the shown publication: with publication 12 on display
      // its entries carry 12, those of other managers -1. Without a shown document reference it is
      // -1 for all.
      const int32_t kept = manager->GetKind() == 2 ? shownPublication : -1;
      ureapputil::CMultimediaItemFinder finder(manager);
      uint32_t picked = 0;
      const bool hasPicked = finder.FindItem(normalized, picked);
      ureapputil::CMultimediaItemFinder::CItems listed;
      finder.FindItems(normalized, listed);
      const auto offer = [&](uint32_t item, int32_t extra, uint32_t command) {
        try {
          const sgutil::TMngPointer<ure::IMultimediaData> data = manager->GetData();
          if (data == nullptr || item >= data->GetItemCount()) return;
          uint32_t storage = 0;
          uint8_t major = 0;
          uint8_t minor = 0;
          uint8_t third = 0;
          std::u16string name;
          std::u16string second;
          uint32_t number = 0;
          // Read before either list grows, so a record that throws leaves both lists as they were.
          data->GetItemHeader(item, storage, major, minor, third, name, second, number);
          const std::u16string menuText =
              TopicMenuText(fenk::CFENKString(name), data->GetLanguage());
          result.push_back(ActionEntryItem(new CMultimediaTopicItemAction(
              menuText, DynamicItemId(result.size()), context->provider, manager, kept,
              static_cast<int32_t>(item), major, extra, EntryCommandImage(command))));
          m_entries.push_back({menuText, command});
        } catch (const sgutil::CException&) {
          // A damaged item record is left out.
        }
      };
      // The single best match comes ahead of the listed ones and carries no extra value; the two
      // kinds differ in their command and so in their picture.
      if (hasPicked) offer(picked, 0, kPickedMediaEntryCommand);
      for (const auto& [item, extra] : listed)
        offer(item, static_cast<int32_t>(extra), kListedMediaEntryCommand);
    }
  }

  if (!result.empty()) {
    result.push_back(MenuItemPointer(new appframework::CSeparator()));
    // Command 0 marks the separator for Fill, so no real entry may use it.
    m_entries.push_back({u"", 0});
  }
  result.push_back(ActionEntryItem(new CLookupAction()));
  m_entries.push_back(
      {sgutil::LoadApplicationString(kIdsLookupEntryText).value_or(u""), kLookupEntryCommand});
  return result;
}

// An index of -1 appends to the menu; any other is the position of the first entry.
void CReferenceWorksCompoundContributionItem::Fill(platform::MenuHandle menu, int32_t index) {
  std::vector<MenuItemPointer> items = GetContributionItems();
  // The new items are gathered before the old ones go, so an exception during the lookup leaves
  // the old items and their mapper records in place.
  ReleaseItems();
  m_items = std::move(items);
  auto& records = appframework::ext::win32::CMenuItemToContributionItemMapper::GetInstance();
  for (size_t i = 0; i < m_entries.size() && i < m_items.size(); ++i) {
    const CMenuEntry& entry = m_entries[i];
    const uint32_t flags = entry.commandId == 0 ? platform::kMfSeparator : platform::kMfString;
    int32_t position = -1;
    if (index == -1) {
      if (!platform::AppendMenu(menu, flags, entry.commandId, entry.text)) continue;
      // The appended item is the last one, so its position follows from the new count: 7 items put
      // it at 6.
      position = platform::GetMenuItemCount(menu) - 1;
    } else {
      // With index 3 the entries go to 3, 4, 5 and so on, pushing the menu's later items down.
      position = index + static_cast<int32_t>(i);
      if (!platform::InsertMenu(menu, position, flags | platform::kMfByPosition, entry.commandId,
                                entry.text))
        continue;
    }
    // The mapper gets a plain pointer; m_items has to hold the item until ReleaseItems has made
    // the mapper forget it.
    records.Register(menu, position, m_items[i].Get());
  }
}

CReferenceTopicItemAction::CReferenceTopicItemAction(
    const std::u16string& text, const std::u16string& id, const MenuProviderPointer& provider,
    const ureapputil::CLookupHit& hit,
    const sgutil::TMngPointer<appframework::CImageDescriptor>& image)
    : CAction(text, image), m_provider(provider), m_hit(hit) {
  SetId(id);
  SetActionDefinitionId(id);
}

CReferenceTopicItemAction::~CReferenceTopicItemAction() { m_provider = {}; }

// Note the order: the document (value2) comes before the publication (value1). The collection is 0
// without a provider.
ure::CDocumentTextReference CReferenceTopicItemAction::GetTextReference() const {
  const uint32_t collection =
      m_provider != nullptr ? m_provider->GetReferenceWorkCollectionId() : 0;
  return ure::CDocumentTextReference(m_hit.value2, m_hit.value1, collection, m_hit.value3, 0);
}

void CReferenceTopicItemAction::Run() {
  if (m_provider == nullptr) return;
  // The page is taken now and handed to the runner, so the document opens in the page that was
  // active when the entry was picked.
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page = GetActiveWorkbenchPage();
  if (page == nullptr) return;
  std::u16string editorId = researchbrowserplugin::kDocumentEditorId;
  if (const auto& facade = CApplicationPreferencesFacade::GetInstance(); facade != nullptr) {
    // The preferred browser replaces the built-in editor only when its id is not empty.
    if (std::u16string preferred = facade->GetResearchDocumentBrowserEditorId();
        !preferred.empty()) {
      editorId = std::move(preferred);
    }
  }
  const sgutil::TMngPointer<appframework::IEditorInput> input(
      new ureappframework::CAnnotatedResearchDocumentReferenceEditorInput(m_provider,
                                                                          GetTextReference()));
  // The editor opens once the menu has closed.
  appframework::CDisplay::GetDefault()->RunLater(sgutil::TMngPointer<sgutil::CThread>(
      new appframework::ext::COpenEditorRunner(input, editorId, page)));
}
