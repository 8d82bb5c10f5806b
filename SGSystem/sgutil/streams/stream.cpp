#include "sgutil/streams/stream.h"

namespace sgutil {

template class TStream<char>;

}  // namespace sgutil
