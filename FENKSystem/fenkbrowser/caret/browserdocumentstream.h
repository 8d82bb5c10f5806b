#pragma once
// CBrowserDocumentStream: the text of a browser document as a read-only
// byte stream that the word searches can walk, two bytes a code. Stream
// offsets are the document's own positions, so the stream runs from 0 to
// the document's GetEndPosition (not its window length); the searches are
// then given [GetStartPosition, GetEndPosition) as their range. The
// document is not owned and must outlive the stream; writes throw as the
// document adapter's do.

#include <cstdint>

#include "fenkbase/document/documenttostreamadapter.h"

namespace fenk {

class IBrowserDocument;

class CBrowserDocumentStream final : public CDocumentToStreamAdapterNonExportedVersion {
 public:
  explicit CBrowserDocumentStream(IBrowserDocument& document);

  uint32_t GetLength() const override { return m_end; }

 private:
  uint32_t m_end;
};

}  // namespace fenk
