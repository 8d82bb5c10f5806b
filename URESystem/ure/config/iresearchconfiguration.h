#pragma once
// IResearchConfiguration: the publication collections a user researches in,
// each known by a collection id drawn from the provider the configuration
// was opened with. Collections are loaded on first need and kept until
// Close.

#include "sgutil/core/mngpointer.h"
#include "ure/config/icollectionidprovider.h"

namespace ure {

class IResearchConfiguration {
 public:
  virtual ~IResearchConfiguration() = default;

  // Closes the configuration first when it is open, then opens it with the
  // provider; true when it could be opened.
  virtual bool Open(const sgutil::TMngPointer<ICollectionIDProvider>& provider) = 0;
  virtual bool IsOpen() = 0;
  virtual bool GetCreationFlag() = 0;
  // Whether the organisation blocks access to a library of the
  // configuration.
  virtual bool IsBlocked() = 0;
  // Drops every loaded collection and the provider.
  virtual void Close() = 0;
};

}  // namespace ure
