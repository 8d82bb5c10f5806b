#pragma once
// What research editors and parts offer to commands through
// appframework::IAdaptable::GetAdapter: synchronizing the other windows to
// what they show, and the index of the document they show.

#include <cstdint>

#include "sgutil/core/mngpointer.h"

namespace ure {
class IDocumentIndex;
}

namespace ureappframework {

class IResearchSynchronizationSource {
 public:
  virtual ~IResearchSynchronizationSource() = default;
  virtual void Synchronize(int32_t kind) = 0;
};

class IResearchBrowserModel {
 public:
  virtual ~IResearchBrowserModel() = default;
  // Empty for a document without index.
  virtual sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() = 0;
};

}  // namespace ureappframework
