#pragma once
// Where the research document browser gets the context text of a link it
// shows in its tooltip: a factory per link kind (Bible citations,
// footnotes, publication and text citations, question texts, web links),
// registered by the code that knows how to describe that kind. A kind
// without a factory shows no tip. Factories are not owned and stay
// registered for the process; user-interface thread only.

#include <cstdint>

#include "fenkapputil/icontexttextprovider.h"
#include "fenkbrowser/model/textlink.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {
class IDocument;
}

namespace ure {
class IDocumentIndex;
}

namespace ureapputil {
class IResearchObjectsProvider;
}

namespace ureappframework {

class ILinkContextProviderFactory {
 public:
  virtual ~ILinkContextProviderFactory() = default;
  // The provider of the link's text; empty when there is nothing to show.
  virtual sgutil::TMngPointer<fenkapputil::IContextTextProvider> CreateProvider(
      const fenk::CTextLink& link, const sgutil::TMngPointer<fenk::IDocument>& document,
      const sgutil::TMngPointer<ure::IDocumentIndex>& index,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& researchObjects) = 0;
};

// Null removes the kind's factory.
void SetLinkContextProviderFactory(int32_t linkKind, ILinkContextProviderFactory* factory);
// Null when the kind has none.
ILinkContextProviderFactory* GetLinkContextProviderFactory(int32_t linkKind);

}  // namespace ureappframework
