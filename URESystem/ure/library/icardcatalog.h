#pragma once
// ICardCatalog: a library's card catalogue, one card per library entry. Its
// operations come with the card catalogue.

namespace ure {

class ICardCatalog {
 public:
  virtual ~ICardCatalog() = default;
};

}  // namespace ure
