#pragma once
// The exceptions of the publication file and of the tables kept inside it
// (titles index, coded value sequences, document ID information).

#include "sgutil/core/exception.h"

namespace ure {

// Damaged publication data. Default text "The format of the publication
// file is invalid."
SG_DECLARE_EXCEPTION(CPublicationFileFormatException, sgutil::CFormatException);

// A document has no segment of the key asked for. Default text "An attempt
// was made to access a non-existent document segment."
SG_DECLARE_EXCEPTION(CPublicationFileNoSuchSegmentException, sgutil::CLogicException);

// A document number at or above the document count. Default text "An
// invalid index for a document was specified."
SG_DECLARE_EXCEPTION(CDocumentInvalidIndexException, sgutil::CLogicException);

}  // namespace ure
