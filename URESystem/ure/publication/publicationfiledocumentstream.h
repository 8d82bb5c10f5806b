#pragma once
// TPublicationFileDocumentStream: a large document of a publication file,
// read straight out of the file as a read-only FENK document stream. Its
// text is the document's text segment (decompressed when the file stores
// its texts compressed); its only side data is the properties area (area
// 9), made from the document's title and the publication's language; every
// other area reads as empty.
//
// The stream reads through a stream buffer of its own on the publication
// file and keeps the file's reader alive, so it outlives the publication
// that opened it. Every write, insert, copy, delete, flush, length change,
// language or level change and area replacement throws
// sgutil::CNotSupportedException with the operation's name. Area numbers
// outside 0 to 48 throw fenk::CDocumentAreaNoSuchAreaException. Used by one
// thread at a time; the reader's shared parts are guarded by the reader.

#include <cstdint>
#include <memory>
#include <string>

#include "fenkbase/document/idocumentareamanager.h"
#include "fenkbase/document/idocumentstream.h"
#include "sgcodec/icodecdecompressor.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"
#include "sgutil/streams/stream.h"

namespace sgcodec {
class CCODECDecompressorStreamAdapter;
}

namespace fenk {
class CDocumentAutomarkup;
class CDocumentEParagraph;
class CDocumentStringData;
class CPageLayoutStyleInfo;
class IDocumentEHistory;
class IDocumentModificationTable;
}  // namespace fenk

namespace ure {

class CPublicationFile;

template <class Interface>
class TPublicationFileDocumentStream : public Interface, public fenk::IDocumentAreaManager {
 public:
  // Over a buffer of the stream's own on the publication file. Throws
  // CPublicationFileNoSuchSegmentException when the document has no text
  // segment, and the reader's exceptions for a damaged record.
  TPublicationFileDocumentStream(const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                                 const sgutil::TMngPointer<CPublicationFile>& file,
                                 uint32_t document);
  ~TPublicationFileDocumentStream() override;
  TPublicationFileDocumentStream(const TPublicationFileDocumentStream&) = delete;
  TPublicationFileDocumentStream& operator=(const TPublicationFileDocumentStream&) = delete;

  // The text. Origins 0 (from the start), 1 (from the end, offsets of 0 and
  // below) and 2 (from the position); a target outside [0, length] throws
  // sgutil::CStreamSeekOutOfBoundsException and keeps the position, any
  // other origin keeps it too. Reads stop at the end of the text. Codec
  // errors of a compressed text pass through.
  uint32_t Seek(int32_t offset, int32_t origin) override;
  uint32_t GetLength() const override;
  uint32_t GetPosition() const override;
  uint32_t Read(void* destination, uint32_t count) override;
  void Write(const void* source, uint32_t count) override;
  void Insert(const void* source, uint32_t count) override;
  uint32_t Copy(sgutil::TIRStream<char>& source, uint32_t sourcePosition, uint32_t count) override;
  void Delete(uint32_t count) override;
  void Flush() override;
  void SetLength(uint32_t length) override;

  // The publication's language; the program's level (90).
  uint16_t GetLanguage() override;
  int32_t GetLevel() override;
  fenk::IDocumentEParagraph& GetParagraphsOfArea0() override;
  fenk::IDocumentEParagraph& GetParagraphsOfArea3() override;
  // Over the properties area once that has been made, else answered from
  // the publication file.
  fenk::IDocumentEHistory& GetEditHistory() override;
  fenk::IDocumentStringData& GetStringData() override;
  fenk::IDocumentAutomarkup& GetAutomarkup() override;
  fenk::IDocumentModificationTable& GetModificationTable() override;
  void SetLanguage(uint16_t language) override;
  // True: the stream is at the program's level already.
  bool Reduce() override;
  void SetLevel(int32_t level) override;
  // Read from the (empty) page layout areas; never saved.
  sgutil::TMngPointer<fenk::IPageLayoutStyleInfo> GetPageLayoutStyleInfo() override;

  void ReplaceArea(sgutil::TIRStream<char>& source, uint32_t sourcePosition, uint32_t byteCount,
                   uint32_t area) override;
  void ReplaceArea(sgutil::TIRStream<char>& source, uint32_t area) override;
  uint32_t GetAreaLength(uint32_t area) override;
  sgutil::TMngPointer<sgutil::TIRStream<char>> GetAreaStream(uint32_t area) override;
  void CopyAreaTo(sgutil::TIWStream<char>& destination, uint32_t area) override;
  uint32_t ReadArea(void* buffer, uint32_t byteCount, uint32_t offset, uint32_t area) override;

 private:
  // The decoder of a compressed text, made on its first use.
  sgcodec::CCODECDecompressorStreamAdapter* Compressed() const;
  // The area's bytes: the properties area for area 9, else none.
  const std::string& Area(uint32_t area);

  sgutil::TMngPointer<sgutil::IStreamBuffer> m_buffer;
  sgutil::TStream<char> m_fileStream;
  sgutil::TMngPointer<CPublicationFile> m_file;
  uint32_t m_document;
  uint32_t m_textStart = 0;
  uint32_t m_textLength = 0;
  uint32_t m_position = 0;
  bool m_compressed = false;
  mutable sgutil::TMngPointer<sgcodec::ICODECDecompressor> m_decompressor;
  mutable std::unique_ptr<sgutil::TIRStream<char>> m_compressedSegment;
  mutable std::unique_ptr<sgcodec::CCODECDecompressorStreamAdapter> m_adapter;
  std::string m_propertiesArea;
  bool m_propertiesAreaMade = false;
  std::unique_ptr<fenk::IDocumentModificationTable> m_modificationTable;
  std::unique_ptr<fenk::CDocumentStringData> m_stringData;
  std::unique_ptr<fenk::CDocumentAutomarkup> m_automarkup;
  std::unique_ptr<fenk::CDocumentEParagraph> m_paragraphsOfArea0;
  std::unique_ptr<fenk::CDocumentEParagraph> m_paragraphsOfArea3;
  std::unique_ptr<fenk::IDocumentEHistory> m_editHistory;
  sgutil::TMngPointer<fenk::CPageLayoutStyleInfo> m_pageLayout;
};

extern template class TPublicationFileDocumentStream<fenk::IDocumentStream>;

}  // namespace ure
