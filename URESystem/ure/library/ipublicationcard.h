#pragma once
// IPublicationCard: one card of a card catalogue. Its operations come with
// the card catalogue.

namespace ure {

class IPublicationCard {
 public:
  virtual ~IPublicationCard() = default;
};

}  // namespace ure
