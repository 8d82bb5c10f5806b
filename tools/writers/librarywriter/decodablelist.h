#pragma once
// CDecodableList: an encoded occurrence list with the record decoders of its
// descriptors, from which tests and benchmarks make occurrence decoders the
// way the index's section decoders do. It must outlive the decoders it
// makes.

#include <cstdint>
#include <memory>
#include <string>

#include "librarywriter/occurrencelistencoder.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istream.h"
#include "ureformats/occurrences/occurrencedecoder.h"
#include "ureformats/occurrences/recorddecoder.h"

namespace librarywriter {

class CDecodableList {
 public:
  // The descriptors are stored back to back, as a section stores them, and
  // loaded from there.
  CDecodableList(const SOccurrenceDescriptors& descriptors, std::string list);

  const std::string& GetList() const { return m_list; }

  // A decoder over the list, all of them reading one stream over it (each
  // decoder seeks before it reads), or over other list bytes with the same
  // descriptors.
  std::unique_ptr<ure::COccurrenceDecoder> MakeDecoder(uint32_t startBit = 0,
                                                       uint8_t version = 1) const;
  std::unique_ptr<ure::COccurrenceDecoder> MakeDecoder(const std::string& list,
                                                       uint32_t startBit) const;

 private:
  std::string m_list;
  sgutil::TMngPointer<sgutil::TIRStream<char>> m_stream;
  std::unique_ptr<ure::CRecordDecoder> m_header;
  std::unique_ptr<ure::CRecordDecoder> m_publication;
  std::unique_ptr<ure::CRecordDecoder> m_document;
  std::unique_ptr<ure::CRecordDecoder> m_occurrence;
};

}  // namespace librarywriter
