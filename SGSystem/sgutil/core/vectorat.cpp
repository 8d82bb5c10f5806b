/*
 * Holds the one throw that every VectorAt instantiation shares.
 */
#include "sgutil/core/vectorat.h"

namespace sgutil {

void ThrowInvalidVectorSubscript() { throw std::out_of_range("invalid vector<T> subscript"); }

}  // namespace sgutil
