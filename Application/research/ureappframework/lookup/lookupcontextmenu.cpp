/*
 * Shows a context menu of what a looked-up text leads to, and opens the entry chosen. Hits in the
 * reference works are gathered first, then single media items, then paired ones, and each entry
 * with a label becomes an action numbered by its place in that order. The number alone leads back
 * from the chosen action to its hit or media entry, so the lists have to grow in step. With
 * nothing found there is no menu, and the handler gets the text directly, as it does for the
 * menu's last item.
 */
#include "ureappframework/lookup/lookupcontextmenu.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "appframework/actions/basicaction.h"
#include "appframework/actions/separator.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkapputil/bibleversetable.h"
#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "platform/windows/screen.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/publication/ipublication.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/references/publicationcitationbuilder.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureappframework/browser/iresearchdocumentopenhandler.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/lookup/frameworkimages.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/citations/publicationcitationformatter.h"
#include "ureapputil/lookup/multimediaitemfinder.h"
#include "ureapputil/lookup/referenceworktopics.h"
#include "ureformats/multimedia/multimediadata.h"

namespace ureappframework {

namespace lookup_menu {

// Given to the font conversion when no publication has supplied a language. It differs from 0,
// which DocumentLanguage returns as its last resort.
constexpr uint16_t kNoLanguage = 0xFFFF;

// A multimedia item offered in the menu.
struct SMediaEntry {
  int32_t item = -1;
  // Decides which of the two managers the item number is looked up in once the entry is chosen;
  // the same number may mean another item in the other.
  bool fromFirstManager = false;
  // As the item's header gives it: 0 is played as audio, 1 is opened as multimedia, and other
  // values do nothing when chosen.
  uint8_t majorType = 0;
  // The second number of a pair from FindItems, handed on to OpenMultimedia; 0 for an item found
  // singly.
  int32_t second = 0;
};

// Takes the document's own language if it has properties, otherwise the library's, and 0 when
// neither can be had.
uint16_t DocumentLanguage(fenk::IDocument* document,
                          ureapputil::IResearchObjectsProvider* provider) {
  if (document != nullptr && document->GetProperties() != nullptr)
    return document->GetProperties()->GetLanguage();
  const sgutil::TMngPointer<ure::ILibrary> library =
      provider != nullptr ? provider->GetLibrary() : sgutil::TMngPointer<ure::ILibrary>();
  return library != nullptr ? library->GetLanguage() : 0;
}

// "Symbol citation" of a verse entry: the reference work's symbol and the
// verse its absolute number stands for.
fenk::CFENKString VerseEntryLabel(const ureapputil::CLookupHit& hit,
                                  ure::IReferenceWorkCollection& works, uint16_t documentLanguage,
                                  uint16_t& language) {
  // Both numbers are cast to unsigned below, where -1 would turn into 4294967295, so negative ones
  // are refused first.
  if (hit.value1 < 0 || hit.value4 < 0) return {};
  sgutil::TMngPointer<ure::IReferenceWorkPublication> publication;
  // Only a publication that is not available is dealt with here. Other exceptions go up to
  // ShowLookupContextMenu, which leaves out the entry.
  try {
    works.GetReferenceWorkPublication(publication, static_cast<uint32_t>(hit.value1));
  } catch (const ure::CPublicationNotAvailableException&) {
    return {};
  }
  if (publication == nullptr) return {};
  language = publication->GetLanguage();
  // The symbol of the volume that holds the entry, the work's own without
  // one.
  fenk::CFENKString symbol;
  // A document number out of range does not cost the entry its label: the symbol stays empty here
  // and the work's own is used below.
  if (hit.value2 >= 0 && static_cast<uint32_t>(hit.value2) < publication->GetDocumentCount()) {
    uint32_t volume = 0;
    uint32_t within = 0;
    publication->GetVolumeOfDocument(static_cast<uint32_t>(hit.value2), volume, within);
    if (volume < publication->GetVolumeCount()) {
      std::u16string volumeSymbol;
      publication->GetVolumeSymbol(volumeSymbol, volume);
      symbol = volumeSymbol;
    }
  }
  if (symbol.empty()) symbol = publication->GetSymbol();
  uint32_t book = 0;
  uint32_t chapter = 0;
  uint32_t verse = 0;
  fenkapputil::CBibleVerseTable::GetInstance().GetBookChapterVerse(
      static_cast<uint32_t>(hit.value4), book, chapter, verse);
  // The citation takes each number as a uint8_t, so 256 would wrap to 0 and name a wrong place.
  // Book 0 means no verse to cite, while chapter 0 and verse 0 are let through.
  if (book == 0 || book > 255 || chapter > 255 || verse > 255) return {};
  fenk::CFENKString citation;
  // The citation is written in the language of the document being read, although the label as a
  // whole is converted for the menu in the work's language.
  fenk::CBibleCitation(static_cast<uint8_t>(book), static_cast<uint8_t>(chapter),
                       static_cast<uint8_t>(verse))
      .Format(citation, *fenk::CreateELQBibleCitationFormatter(documentLanguage, 0, false, false));
  fenk::CFENKString label = symbol;
  label += fenk::kRegularSpaceCode;
  label += citation;
  return label;
}

// The topic document described as its volume's citations are written: the
// work's title and the topic's, in the volume's style. Empty when the
// volume, its index or its style cannot be had.
fenk::CFENKString DescribedTopic(ure::IReferenceWorkPublication& work, uint32_t document,
                                 const fenk::CFENKString& title) {
  // Turns the number counted through the whole work into a volume and a number within it. From
  // here on the volume is asked, and it knows its documents only by the second number.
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
  // Replaces the strings in the citation with the title alone, so it has to come after both
  // builder calls, which fill the same object.
  citation.GetStrings() = {title};
  ureapputil::CPublicationCitationFormatter formatter(
      {1, 2, 3, 4, 5, 7, 8, 9, 10, 11}, ureapputil::CDocumentDescriptionFormat(0, 1, 0, 1, 0, 0));
  fenk::CFENKString text;
  formatter.Format(text, citation, *style);
  return text;
}

// "Symbol title" of a topic document, from the reference work the hit's
// collection and publication name among the provider's.
fenk::CFENKString TopicLabel(const ureapputil::CLookupHit& hit,
                             ureapputil::IResearchObjectsProvider& provider, uint16_t& language) {
  const auto works = provider.GetReferenceWorks();
  const auto references = provider.GetReferenceWorkReferences();
  // Works and references are read as parallel lists, entry i of one belonging to entry i of the
  // other; the shorter one ends the loop.
  for (size_t i = 0; i < works.size() && i < references.size(); ++i) {
    if (works[i] == nullptr || references[i].GetCollection() != hit.reference.GetCollection() ||
        references[i].GetPublication() != hit.value1) {
      continue;
    }
    ure::IReferenceWorkPublication& work = *works[i];
    // The work has been found at this point, so a document number outside it ends the search with
    // no label instead of trying further works.
    if (hit.value2 < 0 || static_cast<uint32_t>(hit.value2) >= work.GetDocumentCount()) return {};
    language = work.GetLanguage();
    fenk::CFENKString title;
    work.GetDocumentTitle(static_cast<uint32_t>(hit.value2), title);
    fenk::CFENKString described = DescribedTopic(work, static_cast<uint32_t>(hit.value2), title);
    if (!described.empty()) return described;
    // A work that cannot describe its document: its symbol and the title.
    fenk::CFENKString label = work.GetSymbol();
    label += fenk::kRegularSpaceCode;
    label += title;
    return label;
  }
  return {};
}

std::u16string MenuText(const fenk::CFENKString& label, uint16_t language) {
  // Conversion comes before escaping, so that ampersands in the converted text are doubled too.
  std::u16string text = fenkappframework::ToMenuFontText(label, language, 0);
  EscapeMenuAmpersands(text);
  return text;
}

sgutil::TMngPointer<appframework::CImageDescriptor> Image(const char16_t* key) {
  return GetImageRegistry().GetDescriptor(key);
}

// Whether the library holds the publication a publication's manager
// belongs to, and can open it.
bool HoldsManagersPublication(ure::ILibrary& library, ure::IMultimediaManager& manager) {
  fenk::CFENKString librarySymbol;
  fenk::CFENKString publicationSymbol;
  int32_t year = 0;
  manager.GetRestrictions(librarySymbol, publicationSymbol, year);
  // A manager that names no publication has nothing to look for in the library, and the answer is
  // no.
  if (publicationSymbol.empty()) return false;
  const uint32_t entries = library.GetEntryCount();
  for (uint32_t entry = 0; entry < entries; ++entry) {
    fenk::CFENKString symbol;
    library.GetEntrySymbol(symbol, entry);
    // A year of 0 or less matches any edition. With a year of 1985, an entry with the same symbol
    // but the year 1984 is passed over.
    if (symbol != publicationSymbol || (year > 0 && library.GetEntryYear(entry) != year)) continue;
    // The first match decides: if it cannot be opened, later entries with the same symbol are not
    // tried.
    return library.IsEntryAvailable(entry);
  }
  return false;
}

// Plays an audio item straight from its manager, without a provider. A multimedia item needs the
// provider, for the library check and for its title.
void OpenMediaEntry(const SMediaEntry& entry,
                    const sgutil::TMngPointer<ure::IMultimediaManager>& manager,
                    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
                    IResearchDocumentOpenHandler& handler) {
  if (manager == nullptr) return;
  if (entry.majorType == 0) {
    handler.PlayAudioItem(manager, entry.item);
    return;
  }
  if (entry.majorType != 1 || provider == nullptr) return;
  fenk::CFENKString title;
  try {
    // Only an item from the first manager, and only if that is of kind 2, depends on a publication
    // in the library; others go on without this check.
    if (entry.fromFirstManager && manager->GetKind() == 2) {
      const sgutil::TMngPointer<ure::ILibrary> library = provider->GetLibrary();
      if (library == nullptr || !HoldsManagersPublication(*library, *manager)) return;
    }
    const sgutil::TMngPointer<ure::IMultimediaManagerCollection> collection =
        provider->GetMultimediaManagerCollection();
    if (collection != nullptr) title = collection->GetTitle();
  } catch (const sgutil::CException&) {
    // A library that cannot answer opens nothing.
    return;
  }
  // The collection's title is preferred; the manager's own stands in when there is no collection
  // or its title is empty.
  if (title.empty()) title = manager->GetTitle();
  const fenk::CFENKString symbol = manager->GetSymbol();
  handler.OpenMultimedia(provider, fenkappframework::ToCaptionFontText(title, kNoLanguage, 0),
                         std::u16string(symbol.begin(), symbol.end()), entry.item, entry.second);
}

}  // namespace lookup_menu

using namespace lookup_menu;

// Doubles each ampersand, since a Windows menu takes a single one as the mark of an access key.
// "Q&A" becomes "Q&&A" and is shown as "Q&A". The extra step of i passes over the inserted
// character, without which the loop would meet an ampersand again and never end.
void EscapeMenuAmpersands(std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') continue;
    text.insert(i, 1, u'&');
    ++i;
  }
}

// Runs from the search to the opening in one call and returns only after the menu has closed. The
// caller can pass isCurrent to have a choice dropped if its view has moved on meanwhile; an empty
// function means that the choice always counts.
void ShowLookupContextMenu(
    const fenk::CFENKString& text, fenk::IDocument* document,
    const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ure::IReferenceWorkCollection>& referenceWorks,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
    const sgutil::TMngPointer<ure::IMultimediaManager>& secondManager,
    const sgutil::TMngPointer<ure::IMultimediaManager>& firstManager, fenk::IBrowserView* view,
    platform::WindowHandle browserWindow, appframework::ext::win32::CWin32Shell* owner,
    IResearchDocumentOpenHandler* handler, const std::function<bool()>& isCurrent) {
  if (handler == nullptr) return;
  // Held for the whole call: the menu's loop may take the browser's away.
  const fenk::CFENKString lookupText = text;
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects = provider;
  const sgutil::TMngPointer<ure::IReferenceWorkCollection> works = referenceWorks;
  const sgutil::TMngPointer<ure::IMultimediaManager> first = firstManager;
  const sgutil::TMngPointer<ure::IMultimediaManager> second = secondManager;
  const uint16_t language = DocumentLanguage(document, objects.Get());

  const sgutil::TMngPointer<appframework::CMenuManager> menu(new appframework::CMenuManager());
  std::vector<sgutil::TMngPointer<appframework::ext::CBasicAction>> actions;
  std::vector<ureapputil::CLookupHit> hits;
  std::vector<SMediaEntry> media;
  const sgutil::TMngPointer<appframework::CImageDescriptor> noImage;
  // The number is the count of actions before this one is appended, so the first gets 0. Every
  // call for a hit or a media item has to be followed by a push to its list, or later numbers
  // would lead to the wrong entry.
  const auto add = [&](const std::u16string& label, const char16_t* image) {
    actions.emplace_back(new appframework::ext::CBasicAction(
        label, image != nullptr ? Image(image) : noImage, static_cast<int32_t>(actions.size())));
    menu->Add(sgutil::TMngPointer<appframework::IAction>(actions.back()));
  };

  // Topic documents and verse entries of the reference works.
  bool worksHaveEntries = false;
  try {
    // A collection that is empty or fails to answer only skips this part; the search for media
    // items still runs.
    worksHaveEntries = works != nullptr && objects != nullptr && works->GetEntryCount() != 0;
  } catch (const sgutil::CException&) {
    worksHaveEntries = false;
  }
  if (worksHaveEntries) {
    ureapputil::CLookupItemList groups;
    fenk::CFENKString cleaned;
    if (ureapputil::LookupReferenceWorkTopics(*objects, lookupText, groups, cleaned)) {
      for (const ureapputil::CLookupItem& group : groups) {
        for (const ureapputil::CLookupHit& hit : group.hits) {
          // Stays at no language unless the label function finds a publication and sets it.
          uint16_t labelLanguage = kNoLanguage;
          fenk::CFENKString label;
          try {
            if (hit.kind == ureapputil::CLookupHit::kVersePlace) {
              label = VerseEntryLabel(hit, *works, language, labelLanguage);
            } else if (hit.kind == ureapputil::CLookupHit::kTopicDocument) {
              label = TopicLabel(hit, *objects, labelLanguage);
            }
          } catch (const sgutil::CException&) {
            // A reference work that cannot describe its entry offers none.
            label.clear();
          }
          // Also drops hits of kinds other than the two above, whose label was never filled.
          if (label.empty()) continue;
          add(MenuText(label, labelLanguage), kDocumentIconKey);
          hits.push_back(hit);
        }
      }
    }
  }

  // Sounds and pictures of that name.
  const bool firstAvailable = first != nullptr && first->HasData();
  const bool secondAvailable = second != nullptr && second->HasData();
  // Without a document index no media items are offered, even if a manager has data.
  if (index != nullptr && (firstAvailable || secondAvailable)) {
    const fenk::CFENKString normalized =
        ureapputil::NormalizeMultimediaLookupText(lookupText, language);
    // Points to the managers held above instead of holding them again. The single item and the
    // pairs are kept apart because they are offered in two separate rounds.
    struct SFound {
      const sgutil::TMngPointer<ure::IMultimediaManager>* manager;
      bool isFirst;
      bool single = false;
      uint32_t item = 0;
      ureapputil::CMultimediaItemFinder::CItems pairs;
    };
    SFound found[2] = {{&first, true, false, 0, {}}, {&second, false, false, 0, {}}};
    for (SFound& f : found) {
      // One available manager is enough to get here, so the other may still be null or without
      // data.
      if (*f.manager == nullptr || !(*f.manager)->HasData()) continue;
      ureapputil::CMultimediaItemFinder finder(*f.manager);
      f.single = finder.FindItem(normalized, f.item);
      finder.FindItems(normalized, f.pairs);
    }
    // Each item's name as the data gives it; an item the data does not
    // hold offers nothing.
    const auto offer = [&](const SFound& f, uint32_t item, int32_t secondNumber,
                           const char16_t* image) {
      try {
        const sgutil::TMngPointer<ure::IMultimediaData> data = (*f.manager)->GetData();
        // Numbers from the finder are checked against the data itself before the header is read.
        if (data == nullptr || item >= data->GetItemCount()) return;
        uint32_t storage = 0;
        uint8_t major = 0;
        uint8_t minor = 0;
        uint8_t third = 0;
        std::u16string name;
        std::u16string secondText;
        uint32_t id = 0;
        data->GetItemHeader(item, storage, major, minor, third, name, secondText, id);
        const std::u16string label = MenuText(fenk::CFENKString(name), language);
        if (label.empty()) return;
        add(label, image);
        media.push_back({static_cast<int32_t>(item), f.isFirst, major, secondNumber});
      } catch (const sgutil::CException&) {
        // A damaged item record is left out.
      }
    };
    // Two rounds over both managers put all single items before all paired ones, and within each
    // round the first manager comes before the second.
    for (const SFound& f : found) {
      if (f.single) offer(f, f.item, 0, kMultimediaAudioIconKey);
    }
    for (const SFound& f : found) {
      for (const auto& [item, secondNumber] : f.pairs) {
        offer(f, item, static_cast<int32_t>(secondNumber), kMultimediaImageIconKey);
      }
    }
  }

  // Comes before the owner is checked, so that a text without entries still reaches the handler
  // when there is no shell to show a menu.
  if (actions.empty()) {
    handler->OpenMultipleTargets(objects, lookupText);
    return;
  }
  if (owner == nullptr) return;
  // The separator is added to the menu only and takes no number.
  menu->Add(appframework::ContributionItemPtr(new appframework::CSeparator()));
  // Its number is the count of hits and media items together. With 2 hits and 3 media items, the
  // hits are 0 and 1, the media items 2 to 4, and this one is 5.
  add(FrameworkBundleText(u"MENU_LOOKUP"), nullptr);

  platform::Point point{0, 0};
  // The menu opens a little to the right of and below the earlier end of the selection, whichever
  // way it was made. A caret at x 100, y 40 with height 16 gives (105, 61), which is then turned
  // into screen coordinates. Without a view or window the mouse position serves.
  if (view != nullptr && browserWindow != platform::kNoWindow) {
    int32_t anchor = 0;
    int32_t caret = 0;
    view->GetSelection(anchor, caret);
    const sggui::CRect at = view->GetCaretRect(std::min(anchor, caret));
    point = {at.x + 5, at.y + at.height + 5};
    platform::ClientToScreen(browserWindow, point);
  } else {
    platform::GetCursorPos(point);
  }
  // Runs the menu's own message loop. The document, view and browser window are not touched after
  // this, since they may be gone by then.
  const sgutil::TMngPointer<appframework::IAction> chosen =
      owner->TrackContextMenu(menu, owner->GetHandle(), point, 0);
  // Done before the early returns below, so that the items are disposed of even if nothing was
  // chosen. The actions themselves live on in the list here.
  for (const appframework::ContributionItemPtr& item : menu->GetItems()) item->Dispose();
  if (chosen == nullptr || (isCurrent && !isCurrent())) return;
  int32_t number = -1;
  for (const auto& action : actions) {
    // The chosen action is recognised by its address, so one that was not added here leaves the
    // number at -1 and opens nothing.
    if (action.Get() == chosen.Get()) number = action->GetNumber();
  }
  if (number < 0) return;
  const auto choice = static_cast<size_t>(number);
  if (choice < hits.size()) {
    const ureapputil::CLookupHit& hit = hits[choice];
    const uint32_t collection = objects != nullptr ? objects->GetReferenceWorkCollectionId() : 0;
    // The hit gives the document in value2, the publication in value1 and the start of the text in
    // value3; the collection comes from the provider.
    handler->OpenDocumentReference(
        objects, ure::CDocumentTextReference(hit.value2, hit.value1, collection, hit.value3, 0));
    return;
  }
  if (choice < hits.size() + media.size()) {
    // Media numbers begin where the hits end: with 2 hits, choice 3 is media item 1.
    const SMediaEntry& entry = media[choice - hits.size()];
    OpenMediaEntry(entry, entry.fromFirstManager ? first : second, objects, *handler);
    return;
  }
  handler->OpenMultipleTargets(objects, lookupText);
}

}  // namespace ureappframework
