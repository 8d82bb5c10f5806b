#pragma once
// ISynchronizeReferenceResolver: carries a citation from one publication to
// the place that the library's synchronization rules pair with it, for
// windows that follow each other.

namespace ure {

class CPublicationCitationInfo;
class CSynchronizedCitation;

class ISynchronizeReferenceResolver {
 public:
  virtual ~ISynchronizeReferenceResolver() = default;
  // By the library information's second rule table; true when the source
  // could be carried over into the target.
  virtual bool Resolve(const CPublicationCitationInfo& source, CSynchronizedCitation& target) = 0;
  // The same by the first rule table.
  virtual bool ResolveReverse(const CPublicationCitationInfo& source,
                              CSynchronizedCitation& target) = 0;
};

}  // namespace ure
