#pragma once
// The text of a FENK document as a read-only byte stream: two bytes per
// code, in the document's own byte order, from byte 0 to the document's
// text length, so that stream readers (parsers, tokenizers, copy and
// export) can read any document. Every write throws
// sgutil::CNotSupportedException naming the operation ("Write ", "Insert ",
// "Copy ", "Delete ", "SetLength "); Flush does nothing. A seek outside
// the text throws sgutil::CStreamSeekOutOfBoundsException and leaves the
// position; the document's own exceptions pass.
//
// The adapter does not own the document, which must outlive it. One thread
// per adapter; several adapters may read one document whose reads do not
// depend on each other.

#include <cstdint>

#include "sgutil/streams/istream.h"

namespace fenk {

class IDocument;

class CDocumentToStreamAdapterNonExportedVersion : public sgutil::TIStream<char> {
 public:
  explicit CDocumentToStreamAdapterNonExportedVersion(IDocument& document);
  CDocumentToStreamAdapterNonExportedVersion(const CDocumentToStreamAdapterNonExportedVersion&) =
      delete;
  CDocumentToStreamAdapterNonExportedVersion& operator=(
      const CDocumentToStreamAdapterNonExportedVersion&) = delete;

  uint32_t Seek(int32_t offset, int32_t origin) override;
  uint32_t GetLength() const override;
  uint32_t GetPosition() const override;
  // The document's bytes from the position; the position moves past them.
  // 0 at the end.
  uint32_t Read(void* destination, uint32_t count) override;

  void Write(const void* source, uint32_t count) override;
  void Insert(const void* source, uint32_t count) override;
  uint32_t Copy(sgutil::TIRStream<char>& source, uint32_t sourcePosition, uint32_t count) override;
  void Delete(uint32_t count) override;
  void Flush() override;
  void SetLength(uint32_t length) override;

 private:
  IDocument& m_document;
  uint32_t m_position = 0;
};

// The adapter that other code creates.
class CDocumentToStreamAdapter final : public CDocumentToStreamAdapterNonExportedVersion {
 public:
  using CDocumentToStreamAdapterNonExportedVersion::CDocumentToStreamAdapterNonExportedVersion;
};

}  // namespace fenk
