#pragma once
// Runs a strict read of an index segment, turning a read past its data
// into the document index's own exception.

#include "ure/ureexceptions.h"
#include "ureformats/publication/publicationfileexceptions.h"

namespace ure::internal {

template <class Read>
auto CheckedSegmentRead(const Read& read) {
  try {
    return read();
  } catch (const CPublicationFileFormatException& failure) {
    throw CDocumentIndexAreaFormatException(failure.GetMessage(), u"documentindex", __LINE__);
  }
}

}  // namespace ure::internal
