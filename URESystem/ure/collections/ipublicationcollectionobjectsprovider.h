#pragma once
// IPublicationCollectionObjectsProvider: a collection that also hands out
// the objects of its entries. Its own operations come with the objects
// provider.

#include "ure/collections/ipublicationcollection.h"

namespace ure {

class IPublicationCollectionObjectsProvider : public IPublicationCollection {};

}  // namespace ure
