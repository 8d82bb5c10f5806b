#pragma once
// ILibrary: a library, a publication collection with its card catalogue,
// index, themes, views and multimedia. Its own operations come with the
// library.

#include "ure/collections/ipublicationcollection.h"

namespace ure {

class ILibrary : public IPublicationCollection {};

}  // namespace ure
