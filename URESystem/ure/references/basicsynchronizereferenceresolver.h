#pragma once
// CBasicSynchronizeReferenceResolver: carries a citation across by the
// synchronization rules of the library information. Resolve reads the rules
// whose source key is the citation's first document id, from source to
// target; ResolveReverse those whose target key it is, the other way round.
// The first rule that applies decides.

#include "ure/references/isynchronizereferenceresolver.h"

namespace ure {

class ILibraryInformation;

class CBasicSynchronizeReferenceResolver : public ISynchronizeReferenceResolver {
 public:
  // The information is not owned and must outlive the resolver.
  explicit CBasicSynchronizeReferenceResolver(const ILibraryInformation& information)
      : m_information(&information) {}

  // True when a rule applied; whether it found a place is the target's found
  // flag. Errors of the library information propagate.
  bool Resolve(const CPublicationCitationInfo& source, CSynchronizedCitation& target) override;
  bool ResolveReverse(const CPublicationCitationInfo& source,
                      CSynchronizedCitation& target) override;

 private:
  bool Apply(const CPublicationCitationInfo& source, CSynchronizedCitation& target, bool reverse);

  const ILibraryInformation* m_information;
};

}  // namespace ure
