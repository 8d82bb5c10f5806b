/*
 * Holds the one instantiation of the char file stream that the header declares extern.
 */
#include "sgutil/streams/filestream.h"

namespace sgutil {

template class TFileStream<char>;

}  // namespace sgutil
