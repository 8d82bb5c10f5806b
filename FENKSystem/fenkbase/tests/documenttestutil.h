#pragma once
// What the document tests share: storage in memory, the bytes a stream
// holds, and the document stream opened as a stand-alone document.

#include <cstdint>
#include <memory>
#include <string>

#include "fenkbase/document/documentstream.h"
#include "fenkdocument/documentwriter.h"
#include "sgutil/streams/memstream.h"

namespace documenttest {

using CStream = fenk::TDocumentStream<fenk::IDocumentStream>;

// A memory stream holding the bytes, positioned at 0.
inline std::unique_ptr<sgutil::TMemStream<char>> MemoryStorage(const std::string& bytes) {
  auto storage = std::make_unique<sgutil::TMemStream<char>>();
  storage->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  storage->SeekToBegin();
  return storage;
}

// Everything the stream holds, its position moved to the end.
inline std::string Bytes(sgutil::TIRStream<char>& stream) {
  std::string bytes(stream.GetLength(), '\0');
  stream.SeekToBegin();
  bytes.resize(stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
  return bytes;
}

inline std::unique_ptr<CStream> OpenStandAlone(sgutil::TIStream<char>& storage) {
  return std::make_unique<CStream>(storage, 512, true, 0);
}

// A stand-alone document over its own memory storage, which lives as long
// as the fixture.
struct SOpenDocument {
  explicit SOpenDocument(const std::string& bytes)
      : storage(MemoryStorage(bytes)), stream(OpenStandAlone(*storage)) {}

  std::unique_ptr<sgutil::TMemStream<char>> storage;
  std::unique_ptr<CStream> stream;
};

}  // namespace documenttest
