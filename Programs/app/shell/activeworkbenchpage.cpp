/*
 * Answers where the user is working and whether the library has a help publication. The page
 * look-up walks from the workbench through its active window to the page, and the editor and
 * research area look-ups build on it. A test page, kept in the one piece of state shared here,
 * takes precedence over that walk. The help look-up tries the library's card catalogue first and
 * the configuration's publication collections after it; the two public variants differ only in
 * whether they want the publication opened and returned.
 */
#include "app/shell/activeworkbenchpage.h"

#include <string>
#include <utility>
#include <vector>

#include "app/shell/applicationids.h"
#include "app/shell/iresearchareaview.h"
#include "appframework/parts/iviewpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/collections/ilibrary.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ipublicationcard.h"
#include "ure/publication/ipublication.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace {

constexpr uint16_t kIdsHelpPublicationSymbol = 32082;
constexpr uint16_t kIdsOtherPublicationsCollection = 32036;

std::u16string LoadString(uint16_t id) {
  return sgutil::LoadApplicationString(id).value_or(std::u16string());
}

std::function<sgutil::TMngPointer<appframework::IWorkbenchPage>()>& PageForTests() {
  // Made at the first call and kept until the program ends, so a page set by one test stays until
  // it is replaced by an empty function.
  static std::function<sgutil::TMngPointer<appframework::IWorkbenchPage>()> page;
  return page;
}

}  // namespace

void SetActiveWorkbenchPageForTests(
    std::function<sgutil::TMngPointer<appframework::IWorkbenchPage>()> page) {
  PageForTests() = std::move(page);
}

sgutil::TMngPointer<appframework::IWorkbenchPage> GetActiveWorkbenchPage() {
  // A test function that answers an empty pointer counts as "no page"; the workbench is not asked
  // then.
  if (const auto& page = PageForTests()) return page();
  const sgutil::TMngPointer<appframework::IWorkbench> workbench =
      appframework::CPlatformUI::GetWorkbench();
  if (workbench.Get() == nullptr) return {};
  const sgutil::TMngPointer<appframework::IWorkbenchWindow> window =
      workbench->GetActiveWorkbenchWindow();
  if (window.Get() == nullptr) return {};
  return window->GetActivePage();
}

sgutil::TMngPointer<appframework::IEditorPart> GetActivePageEditor() {
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page = GetActiveWorkbenchPage();
  if (page.Get() == nullptr) return {};
  return page->GetActiveEditor();
}

// Here the object also holds the page; the other constructor leaves m_page empty and holds just
// the view part.
CResearchAreaViewOnPage::CResearchAreaViewOnPage() : m_page(GetActiveWorkbenchPage()) {
  if (m_page.Get() != nullptr) Find(*m_page);
}

CResearchAreaViewOnPage::CResearchAreaViewOnPage(appframework::IWorkbenchPage* page) {
  if (page != nullptr) Find(*page);
}

void CResearchAreaViewOnPage::Find(appframework::IWorkbenchPage& page) {
  // Set before the look-up, so HasPage tells "no page" apart from "a page without this view".
  m_hasPage = true;
  m_part = page.FindView(kResearchAreaViewId);
  // The cast of an empty part gives null. m_view is a plain pointer into the object m_part holds,
  // so the two must change together.
  m_view = dynamic_cast<IResearchAreaView*>(m_part.Get());
}

// Returns at the first match. The outputs are assigned together and only after the publication has
// been opened, so a look-up that merely finds nothing leaves the caller's values alone.
bool FindHelpPublicationEntry(
    bool resultsWanted, const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
    sgutil::TMngPointer<ure::IPublication>& publication, uint32_t& entry, uint32_t& collectionId) {
  if (provider.Get() == nullptr) return false;
  // The library's data and the configuration's lists are files of other
  // tools: whatever they throw means "no help publication", never a
  // failure of the command or menu that asked.
  try {
    const sgutil::TMngPointer<ure::ILibrary> library = provider->GetLibrary();
    if (library.Get() == nullptr) return false;
    const uint16_t language = library->GetLanguage();
    const fenk::CFENKString symbol =
        fenk::UnicodeToFENK(LoadString(kIdsHelpPublicationSymbol), language, 1);
    // An empty symbol would equal the symbol of an entry that has none, so the search ends here.
    if (symbol.empty()) return false;

    if (ure::ICardCatalog* catalog = library->GetCardCatalog(); catalog != nullptr) {
      std::vector<uint32_t> entries;
      catalog->FindEntriesBySymbol(entries, symbol, false, 0, 0);
      if (!entries.empty()) {
        // A card whose entry the library does not list is no help
        // publication that could be shown.
        const uint32_t found = entries.front();
        // This answers at once and does not go on to the collections: they are searched only when
        // there is no catalogue or it knows no entry of the symbol.
        if (found >= library->GetEntryCount()) return false;
        if (resultsWanted) {
          sgutil::TMngPointer<ure::IPublication> opened;
          library->GetPublication(opened, found);
          if (opened.Get() == nullptr) return false;
          publication = opened;
          collectionId = provider->GetLibraryId();
          entry = found;
        }
        return true;
      }
    }

    const sgutil::TMngPointer<ure::IResearchConfiguration> configuration =
        provider->GetResearchConfiguration();
    if (configuration.Get() == nullptr) return false;
    // Converted as the configuration converts the names it answers.
    const fenk::CFENKString listName =
        fenk::WStringToFENK(LoadString(kIdsOtherPublicationsCollection), fenk::kNoLanguageIndex, 0);
    // As with the symbol above, an empty name would match collections without one.
    if (listName.empty()) return false;
    const uint32_t collections = configuration->GetPublicationCollectionCount();
    for (uint32_t c = 0; c < collections; ++c) {
      const uint32_t id = configuration->GetPublicationCollectionID(c);
      // The search goes on after a collection without a match, so several collections of the same
      // name are searched in turn.
      if (configuration->GetCollectionSymbol(id) != listName) continue;
      const sgutil::TMngPointer<ure::IPublicationCollection> collection =
          configuration->GetCollection(id);
      if (collection.Get() == nullptr) continue;
      const uint32_t count = collection->GetEntryCount();
      for (uint32_t e = 0; e < count; ++e) {
        if (!collection->IsEntryAvailable(e) || collection->GetEntryLanguage(e) != language)
          continue;
        fenk::CFENKString entrySymbol;
        collection->GetEntrySymbol(entrySymbol, e);
        sgutil::TMngPointer<ure::IPublication> opened;
        // The entry's own symbol is compared first because that needs no opened publication. Only
        // when it differs is the publication opened and its info strings compared.
        bool matches = entrySymbol == symbol;
        if (!matches) {
          collection->GetPublication(opened, e);
          if (opened.Get() == nullptr) continue;
          for (const fenk::CFENKString& text : opened->GetInfoStringList()) {
            if (text == symbol) matches = true;
          }
        }
        if (!matches) continue;
        if (resultsWanted) {
          // After a match by the entry's symbol nothing has been opened yet; after a match by info
          // string the publication is at hand already.
          if (opened.Get() == nullptr) collection->GetPublication(opened, e);
          if (opened.Get() == nullptr) return false;
          publication = opened;
          collectionId = id;
          entry = e;
        }
        return true;
      }
    }
    return false;
  } catch (...) {
    // A publication that cannot be opened is not the page's.
    publication = {};
    return false;
  }
}

bool IsHelpPublicationAvailable(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider) {
  // The look-up takes its outputs by reference; these locals only fill the places and are not
  // written without results wanted.
  sgutil::TMngPointer<ure::IPublication> publication;
  uint32_t entry = 0;
  uint32_t collectionId = 0;
  return FindHelpPublicationEntry(false, provider, publication, entry, collectionId);
}

bool FindHelpPublication(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
                         sgutil::TMngPointer<ure::IPublication>& publication, uint32_t& entry,
                         uint32_t& collectionId) {
  return FindHelpPublicationEntry(true, provider, publication, entry, collectionId);
}
