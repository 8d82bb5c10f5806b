#pragma once
// IReferenceWorkCollection: the reference works the user researches in. Its
// own operations come with the reference-work collection.

#include "ure/collections/ipublicationcollection.h"

namespace ure {

class IReferenceWorkCollection : public IPublicationCollection {};

}  // namespace ure
