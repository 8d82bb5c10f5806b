#pragma once
// IPublicationCitationBuilder: fills citation information from documents.
// Its operations come with the citation builder.

namespace ure {

class IPublicationCitationBuilder {
 public:
  virtual ~IPublicationCitationBuilder() = default;
};

}  // namespace ure
