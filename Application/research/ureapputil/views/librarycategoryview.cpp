/*
 * Builds a two-level item tree from a library's categories. For each category the constructor
 * fetches the publication numbers, sorts them, decides whether the category earns a section, and
 * appends the section followed by the publications it keeps. Seal comes last because it computes
 * the navigation tables from the finished item list.
 */
#include "ureapputil/views/librarycategoryview.h"

#include <algorithm>
#include <vector>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/text/istringcompare.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ipublicationcard.h"
#include "ureapputil/views/libraryviewiteminfos.h"

namespace ureapputil {

namespace {

// Year and title are read once per publication, so that comparisons during the sort need not go
// back to the catalogue.
struct SCategoryViewSortKey {
  uint32_t publication;
  uint32_t year;
  fenk::CFENKString title;
};

fenk::IStringCompare* CategoryViewCollation(uint16_t language) {
  try {
    return fenk::CFENKSystemObjectsProvider::GetStringCompare(language);
  } catch (const sgutil::CException&) {
    // A language the system cannot collate still gets its titles in code
    // order rather than no view at all.
    return nullptr;
  }
}

// Newest year first, then title, then publication index.
void SortCategoryPublications(ure::ILibrary& library, std::vector<uint32_t>& publications) {
  if (publications.size() < 2) return;
  ure::ICardCatalog* catalog = library.GetCardCatalog();
  std::vector<SCategoryViewSortKey> keys;
  keys.reserve(publications.size());
  for (const uint32_t publication : publications) {
    SCategoryViewSortKey key{publication, catalog->GetYear(publication), {}};
    catalog->GetDisplayTitle(key.title, publication);
    keys.push_back(std::move(key));
  }
  fenk::IStringCompare* collation = CategoryViewCollation(library.GetLanguage());
  const auto compareTitles = [collation](const fenk::CFENKString& a, const fenk::CFENKString& b) {
    if (collation == nullptr) return a < b ? -1 : (b < a ? 1 : 0);
    const uint16_t answer = collation->Compare(a.data(), static_cast<uint32_t>(a.size()), b.data(),
                                               static_cast<uint32_t>(b.size()));
    // Answer 1 puts a first and answer 2 puts b first; anything else leaves the titles equal.
    return answer == 1 ? -1 : (answer == 2 ? 1 : 0);
  };
  // Publications 7 (2001), 3 and 1 (both 2010 with the same title) come out as 1, 3, 7. std::sort
  // does not keep equal keys in place, so the publication number has to settle the last tie.
  std::sort(keys.begin(), keys.end(),
            [&](const SCategoryViewSortKey& a, const SCategoryViewSortKey& b) {
              if (a.year != b.year) return a.year > b.year;
              const int titles = compareTitles(a.title, b.title);
              if (titles != 0) return titles < 0;
              return a.publication < b.publication;
            });
  for (size_t i = 0; i < keys.size(); ++i) publications[i] = keys[i].publication;
}

}  // namespace

CLibraryCategoryView::CLibraryCategoryView(ure::ILibrary* library, bool includeAll,
                                           bool keepEmptySections)
    : CFixedLibraryView(library, u"Library categories", 0xFFFF, -1) {
  ure::ICardCatalog* catalog = library->GetCardCatalog();
  const uint32_t categories = library->GetGroupCount();
  for (uint32_t k = 0; k < categories; ++k) {
    const fenk::CFENKString name = library->GetCategoryName(k);
    std::vector<uint32_t> publications = catalog->GetGroupEntries(name);
    SortCategoryPublications(*library, publications);
    // Presence is not looked at here: a category can qualify and still end up without items, which
    // the check after the loop handles.
    bool qualifies = includeAll && !publications.empty();
    if (!includeAll) {
      qualifies = std::any_of(publications.begin(), publications.end(), [&](uint32_t publication) {
        return !catalog->GetCard(publication)->IsVolumeSet();
      });
    }
    if (!qualifies) {
      if (keepEmptySections) {
        AddItem(-1, new CSectionItemInfo(library->GetCategoryText(k), name, kEmptySectionKind));
      }
      continue;
    }
    const int32_t section =
        AddItem(-1, new CSectionItemInfo(library->GetCategoryText(k), name, kSectionKind));
    for (const uint32_t publication : publications) {
      ure::IPublicationCard* card = catalog->GetCard(publication);
      if (!library->IsEntryAvailable(card->GetEntry())) continue;
      if (!includeAll && card->IsVolumeSet()) continue;
      AddItem(section, new CPublicationItemInfo(library, static_cast<int32_t>(publication), name));
    }
    // A section that got no publication is still the last item, so it can go without leaving
    // children behind. Section 5 is removed when the count is 6; at 7 it has a child and stays.
    if (!keepEmptySections && GetItemCount() - 1 == section) RemoveLastItem();
  }
  Seal();
}

}  // namespace ureapputil
