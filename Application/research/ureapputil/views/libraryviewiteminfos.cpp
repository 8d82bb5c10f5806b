/*
 * Reads a publication item's title and volume-set value from its library card on each call, since
 * the item itself keeps only the card number.
 */
#include "ureapputil/views/libraryviewiteminfos.h"

#include <stdexcept>

#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ipublicationcard.h"

namespace ureapputil {

namespace {

ure::IPublicationCard& PublicationItemCard(ure::ILibrary& library, int32_t publication) {
  // Checked before the cast, which would turn -1 into card number 4294967295.
  if (publication < 0) throw std::out_of_range("a publication item without a card");
  return *library.GetCardCatalog()->GetCard(static_cast<uint32_t>(publication));
}

}  // namespace

std::u16string CPublicationItemInfo::GetTitle() {
  return PublicationItemCard(*m_library, m_publication).GetDisplayTitle();
}

int32_t CPublicationItemInfo::VolumeSetValue() {
  ure::IPublicationCard& card = PublicationItemCard(*m_library, m_publication);
  return card.IsVolumeSet() && card.HasKind(8) ? 1 : 0;
}

}  // namespace ureapputil
