#include "fenkbrowser/model/browserdocument.h"

#include <algorithm>

namespace fenk {

CBrowserDocument::CBrowserDocument(const sgutil::TMngPointer<IDocument>& document, uint32_t start,
                                   uint32_t end)
    : m_document(document), m_start(start), m_end(end == 0 ? document->GetTextLength() : end) {
  // A window that ends before it starts would make its length wrap.
  if (m_end < m_start) m_end = m_start;
}

uint32_t CBrowserDocument::ReadText(char16_t* buffer, uint32_t count, uint32_t position) {
  // The difference wraps for a position past the end on purpose: such a read
  // is bounded by the document, not by the window.
  return m_document->ReadText(buffer, std::min(count, (m_end - position) >> 1), position);
}

}  // namespace fenk
