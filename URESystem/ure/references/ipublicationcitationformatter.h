#pragma once
// IPublicationCitationFormatter: formats citation information as text.
// Its operations come with the citation formatters.

namespace ure {

class IPublicationCitationFormatter {
 public:
  virtual ~IPublicationCitationFormatter() = default;
};

}  // namespace ure
