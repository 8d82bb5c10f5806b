/*
 * Finds the multimedia items that belong to the place being read and opens them together in one
 * viewer. CMultimediaAction::Run turns the reading place into an SPlace, and Gather collects each
 * index's entries for its book and document, keeps those that Matches accepts and groups them by
 * item. Update asks the simpler question of whether the document has any entries at all, to enable
 * the action. Both walk the configuration through ForEachIndex, which skips managers that cannot
 * answer.
 */
#include "researchbrowserplugin/editors/researchdocumentbrowsereditormultimedia.h"

#include <algorithm>

#include "appframework/parts/iworkbenchsite.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/openeditorrunner.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace researchbrowserplugin {

namespace multimedia {

namespace {

constexpr char16_t kMultimediaEditorId[] =
    u"sg.ui.researchBrowserPlugin.researchMultimediaViewerEditor";
constexpr int32_t kMatchInput = 1;

// Calls visit(collection, manager, index) for every manager that has an
// index, collections and managers in their order. A manager whose data
// file is missing hands out no index (and could show no item).
template <class Visit>
void ForEachIndex(ure::IResearchConfiguration& configuration, Visit visit) {
  for (uint32_t i = 0; i < configuration.GetMultimediaCollectionCount(); ++i) {
    const sgutil::TMngPointer<ure::IMultimediaManagerCollection> collection =
        configuration.GetMultimediaCollection(i);
    if (collection == nullptr) continue;
    for (uint32_t j = 0; j < collection->GetCount(); ++j) {
      const sgutil::TMngPointer<ure::IMultimediaManager> manager =
          collection->GetMultimediaManager(j);
      if (manager == nullptr || !manager->HasData() || !manager->HasIndex()) continue;
      const sgutil::TMngPointer<ure::IMultimediaIndex> index = manager->GetIndex();
      if (index == nullptr) continue;
      // A visitor that returns false ends the whole walk, not just the current collection. The
      // references it receives are held by the loop's pointers, so it must not keep them after it
      // returns.
      if (!visit(*collection, *manager, *index)) return;
    }
  }
}

}  // namespace

// Builds the place from the event's target and lets the event's source, when it has one, take over
// the document and paragraphs. Book, chapter, verse and page stay the target's.
SPlace PlaceOf(const ureapputil::CSynchronizationEvent& event) {
  SPlace place;
  place.page = event.GetPageNumber();
  place.book = event.GetValue6();
  place.chapter = event.GetChapter();
  place.verse = event.GetVerse();
  place.lastChapter = event.GetLastChapter();
  place.lastVerse = event.GetLastVerse();
  place.paragraphExtra = event.GetParagraphExtra();
  place.documentId = event.GetValue1();
  place.firstParagraph = place.lastParagraph = event.GetFirstParagraph();
  const int32_t source = event.GetValue20();
  // With target document 40 at paragraph 7, a source of 40 without paragraphs keeps 7 to 7, while
  // a source of 55 without paragraphs sets both ends to -1. A source that gives first paragraph 12
  // and no last one means 12 to 12.
  if (source != -1) {
    place.documentId = source;
    // A source without paragraphs of its own keeps the target's when both
    // name the same document.
    if (!(event.GetSourceFirstParagraph() == -1 && source == event.GetValue1())) {
      place.firstParagraph = event.GetSourceFirstParagraph();
      place.lastParagraph = event.GetSourceLastParagraph() != -1 ? event.GetSourceLastParagraph()
                                                                 : event.GetSourceFirstParagraph();
    }
  }
  return place;
}

// Tells whether an index entry covers the place. The entry's kind decides what its two numbers
// mean, and an unknown kind matches nothing.
bool Matches(const ure::CMultimediaIndexEntry& reference, const SPlace& place) {
  const int32_t number = reference.number;
  const int32_t endNumber = reference.subNumber;
  switch (reference.kind) {
    case 0:
      // A place without a last chapter needs the exact chapter; one running from chapter 3 to 5
      // also takes an entry for 4.
      return place.book != -1 &&
             (number == place.chapter ||
              (place.lastChapter != -1 && place.chapter <= number && number <= place.lastChapter));
    case 1: {
      // The number is the chapter, the end number the verse.
      if (place.book == -1) return false;
      // A single verse has neither last chapter nor last verse and must match exactly.
      if (place.lastChapter == -1 && place.lastVerse == -1) {
        return number == place.chapter && endNumber == place.verse;
      }
      if (place.chapter == place.lastChapter) {
        return number == place.chapter && place.verse <= endNumber && endNumber <= place.lastVerse;
      }
      // A range over several chapters takes the tail of the first, the head of the last and
      // everything between: for 3:16 to 5:2, entries at 3:20, 4:1 and 5:2 match, while 3:15 and
      // 5:3 do not.
      return (number == place.chapter && endNumber >= place.verse) ||
             (number == place.lastChapter && endNumber <= place.lastVerse) ||
             (place.chapter < number && number < place.lastChapter);
    }
    case 2:
      return number == place.page;
    case 3:
      if (place.paragraphExtra == -1) return false;
      // An end number of 0 marks a single value: 10 with 0 matches only 10, and 10 with 14 matches
      // 10 to 14.
      return endNumber == 0 ? place.paragraphExtra == number
                            : number <= place.paragraphExtra && place.paragraphExtra <= endNumber;
    case 4: {
      // Paragraphs counted from 1.
      const int64_t first = int64_t{place.firstParagraph} + 1;
      const int64_t last = int64_t{place.lastParagraph} + 1;
      const int32_t end = endNumber != 0 ? endNumber : number;
      // Tests whether two ranges overlap. An entry for 5 to 8 and a place stored as paragraph 6,
      // so counted as 7, meet because 5 lies before 7 and 7 is not past 8.
      return number >= first ? number <= last : first <= end;
    }
    // Holds for any place, since the entries were already looked up by its book or document.
    case 7:
      return true;
    default:
      return false;
  }
}

// Makes one group per item, in the order in which items first match, each with its media listed
// once. Matches of item 4 with media 1, 2 and 1 again, then item 9 with media 3, give 4 with {1,
// 2} and 9 with {3}.
std::vector<ureappframework::CMultipleMultimediaEditorInput::SEntry> GroupMatches(
    const std::vector<ure::CMultimediaIndexEntry>& references, const SPlace& place,
    const std::u16string& collection, const std::u16string& manager) {
  std::vector<ureappframework::CMultipleMultimediaEditorInput::SEntry> groups;
  for (const ure::CMultimediaIndexEntry& reference : references) {
    if (!Matches(reference, place)) continue;
    const auto item = static_cast<int32_t>(reference.itemIndex);
    const auto media = static_cast<int32_t>(reference.value);
    auto group = std::find_if(groups.begin(), groups.end(),
                              [item](const auto& each) { return each.item == item; });
    if (group == groups.end()) {
      groups.push_back({collection, manager, item, {media}});
    } else if (std::find(group->media.begin(), group->media.end(), media) == group->media.end()) {
      group->media.push_back(media);
    }
  }
  return groups;
}

// Collects the groups of all managers for the place; an empty result means that nothing belongs to
// it.
std::vector<ureappframework::CMultipleMultimediaEditorInput::SEntry> Gather(
    ure::IResearchConfiguration& configuration, const SPlace& place) {
  std::vector<ureappframework::CMultipleMultimediaEditorInput::SEntry> result;
  ForEachIndex(configuration, [&](ure::IMultimediaManagerCollection& collection,
                                  ure::IMultimediaManager& manager, ure::IMultimediaIndex& index) {
    std::vector<ure::CMultimediaIndexEntry> references;
    // The range checks come before the casts: an absent book or document of -1 would otherwise be
    // looked up as 4294967295.
    if (place.book >= 1 && place.book <= 66)
      index.GetEntries(static_cast<uint32_t>(place.book), references);
    if (place.documentId >= 0)
      index.GetEntries(static_cast<uint32_t>(place.documentId), references);
    // The viewer looks the set up again by these names: the collection's
    // and the manager's symbols, code for code as the data gives them.
    const fenk::CFENKString collectionSymbol = collection.GetSymbol();
    const fenk::CFENKString managerSymbol = manager.GetSymbol();
    const std::vector<ureappframework::CMultipleMultimediaEditorInput::SEntry> groups =
        GroupMatches(references, place,
                     std::u16string(collectionSymbol.begin(), collectionSymbol.end()),
                     std::u16string(managerSymbol.begin(), managerSymbol.end()));
    // A manager that two collections hold (the library's own list and the
    // one registered for it name the same sets) is listed once, under the
    // first collection that holds it.
    for (const auto& group : groups) {
      // The collection is left out of the comparison on purpose, or the same set reached through
      // two collections would count as two. GroupMatches already gives one group per item, so a
      // clash can only come from a manager visited earlier.
      const bool listed = std::any_of(result.begin(), result.end(), [&](const auto& each) {
        return each.manager == group.manager && each.item == group.item;
      });
      if (!listed) result.push_back(group);
    }
    return true;
  });
  return result;
}

// Stops at the first index that has an entry for the document, as only the yes or no matters. A
// negative number is refused before it is cast to an unsigned one.
bool HasReferences(ure::IResearchConfiguration& configuration, int32_t documentId) {
  if (documentId < 0) return false;
  bool found = false;
  ForEachIndex(configuration, [&](ure::IMultimediaManagerCollection&, ure::IMultimediaManager&,
                                  ure::IMultimediaIndex& index) {
    std::vector<ure::CMultimediaIndexEntry> references;
    found = index.GetEntries(static_cast<uint32_t>(documentId), references) > 0;
    return !found;
  });
  return found;
}

}  // namespace multimedia

namespace {

// Gives an empty pointer when any link from the content to the configuration is absent, so callers
// need a single check.
sgutil::TMngPointer<ure::IResearchConfiguration> ConfigurationOf(
    ureappframework::IResearchBrowserContentProvider* content) {
  if (content == nullptr || !content->HasResearchObjectsProvider()) return {};
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects =
      content->GetResearchObjectsProvider();
  return objects != nullptr ? objects->GetResearchConfiguration()
                            : sgutil::TMngPointer<ure::IResearchConfiguration>();
}

}  // namespace

// Looks only at the document, not at the exact place, so an enabled action can still find nothing
// to open when run.
void CResearchDocumentBrowserEditor::CMultimediaAction::Update() {
  ureappframework::IResearchBrowserContentProvider* content = m_editor->GetContentProvider();
  const int32_t document = content != nullptr ? content->GetDocumentId() : -1;
  const sgutil::TMngPointer<ure::IResearchConfiguration> configuration = ConfigurationOf(content);
  SetEnabled(document != -1 && configuration != nullptr &&
             multimedia::HasReferences(*configuration, document));
}

void CResearchDocumentBrowserEditor::CMultimediaAction::Run() {
  int32_t start = 0;
  int32_t end = 0;
  // Content that cannot name its place has no event: nothing belongs to it.
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event =
      m_editor->BuildReadingPlaceEvent(start, end);
  if (event == nullptr) return;
  ureappframework::IResearchBrowserContentProvider* content = m_editor->GetContentProvider();
  const sgutil::TMngPointer<ure::IResearchConfiguration> configuration = ConfigurationOf(content);
  // A configuration also proves that the content is not null, because ConfigurationOf returns none
  // without it; the use of content further down relies on this.
  if (configuration == nullptr) return;
  std::vector<ureappframework::CMultipleMultimediaEditorInput::SEntry> entries =
      multimedia::Gather(*configuration, multimedia::PlaceOf(*event));
  // Nothing at this place: the action ends without opening an empty viewer.
  if (entries.empty()) return;
  const auto site = m_editor->GetSite();
  appframework::IWorkbenchWindow* window = site != nullptr ? site->GetWorkbenchWindow() : nullptr;
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page =
      window != nullptr ? window->GetActivePage()
                        : sgutil::TMngPointer<appframework::IWorkbenchPage>();
  if (page == nullptr) return;
  // The input takes over the gathered entries, and the event's description goes with them as its
  // text. The provider is passed along too, since the entries carry only symbols and numbers that
  // have to be looked up again.
  const sgutil::TMngPointer<appframework::IEditorInput> input(
      new ureappframework::CMultipleMultimediaEditorInput(
          content->GetResearchObjectsProvider(), std::move(entries),
          fenk::FENKToUnicode(event->GetDescription(), 0, 1)));
  // The opening is handed to the display to run later, and so does not take place inside this
  // command.
  appframework::CDisplay::GetDefault()->RunLater(
      sgutil::TMngPointer<sgutil::CThread>(new appframework::ext::COpenEditorRunner(
          input, multimedia::kMultimediaEditorId, true, multimedia::kMatchInput, page)));
}

}  // namespace researchbrowserplugin
