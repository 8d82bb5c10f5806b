/*
 * Holds the one char instantiation that the header declares extern.
 */
#include "sgutil/streams/basicstringstreambuffer.h"

namespace sgutil {

template class TBasicStringStreamBuffer<char>;

}  // namespace sgutil
