/*
 * Makes one top-level item for each catalogue card that is included, has an available entry and
 * passes the volume-set choice. The card number becomes the publication number of the item, and
 * Seal links the items once the pass is over.
 */
#include "ureapputil/views/librarypublicationsview.h"

#include <vector>

#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ipublicationcard.h"
#include "ureapputil/views/libraryviewiteminfos.h"

namespace ureapputil {

CLibraryPublicationsView::CLibraryPublicationsView(ure::ILibrary* library, bool includeAll)
    : CFixedLibraryView(library, u"Library Publications", 0xFFFF, -1) {
  ure::ICardCatalog* catalog = library->GetCardCatalog();
  const uint32_t count = catalog->GetCardCount();
  for (uint32_t i = 0; i < count; ++i) {
    ure::IPublicationCard* card = catalog->GetCard(i);
    if (!card->IsIncluded() || !library->IsEntryAvailable(card->GetEntry())) continue;
    if (!includeAll && card->IsVolumeSet()) continue;
    const std::vector<fenk::CFENKString> categories = card->GetCategories();
    // A card may have no category; front() must not be called then, so the second text stays
    // empty.
    const std::u16string category = categories.empty()
                                        ? std::u16string()
                                        : static_cast<const std::u16string&>(categories.front());
    AddItem(-1, new CPublicationItemInfo(library, static_cast<int32_t>(i), category));
  }
  Seal();
}

}  // namespace ureapputil
