#pragma once
// IBibleCollection: the Bibles the user researches in. Its own operations
// come with the Bible collection.

#include "ure/collections/ipublicationcollection.h"

namespace ure {

class IBibleCollection : public IPublicationCollection {};

}  // namespace ure
