/*
 * Fixes the stream's length at construction, so a later change of the document's end goes
 * unnoticed.
 */
#include "fenkbrowser/caret/browserdocumentstream.h"

#include "fenkbrowser/model/browserdocument.h"

namespace fenk {

CBrowserDocumentStream::CBrowserDocumentStream(IBrowserDocument& document)
    : CDocumentToStreamAdapterNonExportedVersion(document), m_end(document.GetEndPosition()) {}

}  // namespace fenk
