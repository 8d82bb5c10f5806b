/*
 * Rebuilds the stored form of the four descriptors in memory and loads a record decoder from each,
 * which every occurrence decoder made here then refers to. The list decoded is either the one kept
 * or one passed to MakeDecoder.
 */
#include "librarywriter/decodablelist.h"

#include <utility>

#include "librarywriter/streams.h"

namespace librarywriter {

// The stream is opened over the member because the parameter has been moved from by then; m_list
// must stay declared before m_stream.
CDecodableList::CDecodableList(const SOccurrenceDescriptors& descriptors, std::string list)
    : m_list(std::move(list)), m_stream(StreamOver(m_list)) {
  const std::string blocks[] = {descriptors.header.GetBytes(), descriptors.publication.GetBytes(),
                                descriptors.document.GetBytes(), descriptors.occurrence.GetBytes()};
  auto stream = StreamOver(blocks[0] + blocks[1] + blocks[2] + blocks[3]);
  // Each decoder starts where the block before it ends: sizes of 10 and 12 bytes put the third at
  // 22. The targets must keep the order of the blocks.
  uint32_t position = 0;
  std::unique_ptr<ure::CRecordDecoder>* targets[] = {&m_header, &m_publication, &m_document,
                                                     &m_occurrence};
  for (int i = 0; i < 4; ++i) {
    targets[i]->reset(new ure::CRecordDecoder(*stream, position));
    position += static_cast<uint32_t>(blocks[i].size());
  }
}

std::unique_ptr<ure::COccurrenceDecoder> CDecodableList::MakeDecoder(uint32_t startBit,
                                                                     uint8_t version) const {
  return std::make_unique<ure::COccurrenceDecoder>(m_stream, startBit, 0, version, *m_header,
                                                   *m_publication, *m_document, *m_occurrence);
}

// Opens a new stream for each call and uses version 1.
std::unique_ptr<ure::COccurrenceDecoder> CDecodableList::MakeDecoder(const std::string& list,
                                                                     uint32_t startBit) const {
  return std::make_unique<ure::COccurrenceDecoder>(StreamOver(list), startBit, 0, 1, *m_header,
                                                   *m_publication, *m_document, *m_occurrence);
}

}  // namespace librarywriter
