/*
 * Holds the one explicit instantiation that the header's extern template relies on.
 */
#include "sgutil/streams/memstream.h"

namespace sgutil {

template class TMemStream<char>;

}  // namespace sgutil
