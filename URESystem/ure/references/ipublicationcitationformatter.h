#pragma once
// IPublicationCitationFormatter: writes citation information as text (a
// caption, a reference line) in the reference formats of the cited
// publication.

#include <vector>

#include "fenkbase/strings/fenkstring.h"

namespace ure {

class CPublicationCitationInfo;
class IPublicationReferenceFormatInfo;

class IPublicationCitationFormatter {
 public:
  virtual ~IPublicationCitationFormatter() = default;
  // Replaces the text with the citation.
  virtual void Format(fenk::CFENKString& text, const CPublicationCitationInfo& citation,
                      IPublicationReferenceFormatInfo& formatInfo) = 0;
  // The citation fields the formatter prints, for the builder that fills
  // the citation.
  virtual void GetRequestedFields(std::vector<int>& fields) = 0;
};

}  // namespace ure
