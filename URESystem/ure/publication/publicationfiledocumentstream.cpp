/*
 * Serves one document's text and side areas from a publication file without ever changing it. The
 * constructor finds the text's byte range; each text call then asks Compressed() whether to go
 * through a decoder, which keeps its own position, or to read the file directly at m_position. The
 * area calls all draw on Area(), which builds its one non-empty table when first asked. Helper
 * objects such as the paragraph tables and the edit history are made on first request and live as
 * long as the stream, so references to them must not outlast it.
 */
#include "ure/publication/publicationfiledocumentstream.h"

#include <algorithm>
#include <vector>

#include "fenkbase/document/documentautomarkup.h"
#include "fenkbase/document/documentehistory.h"
#include "fenkbase/document/documenteparagraph.h"
#include "fenkbase/document/documentstringdata.h"
#include "fenkbase/document/fenkheader.h"
#include "fenkbase/styles/pagelayoutstyleinfo.h"
#include "sgcodec/codecdecompressorfactory.h"
#include "sgcodec/decompressorstreamadapter.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/streams/memstream.h"
#include "sgutil/streams/streamexceptions.h"
#include "ureformats/publication/chunkdirectory.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/pubfileehistory.h"
#include "ureformats/publication/publicationfile.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr const char16_t* kDocumentStreamSource = u"ureutil/publicationfiledocumentstream";

// Being noreturn, it lets a refusing function with a result, such as Copy, end without a return
// statement. The line number reported is this helper's own, so it is the operation text that tells
// which call was refused.
[[noreturn]] void DocumentStreamRefuse(const char16_t* operation) {
  throw sgutil::CNotSupportedException(operation, kDocumentStreamSource, __LINE__);
}

// Area() returns a reference, so its empty answer needs an object that outlives the call.
const std::string kEmptyArea;

}  // namespace

template <class Interface>
TPublicationFileDocumentStream<Interface>::TPublicationFileDocumentStream(
    const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
    const sgutil::TMngPointer<CPublicationFile>& file, uint32_t document)
    : m_buffer(buffer), m_fileStream(m_buffer.Get()), m_file(file), m_document(document) {
  uint32_t key = 0;
  // Finds the text segment, kind 0, and takes its length and start; the key is returned too but
  // not kept. If the document has no such segment, the exception leaves the constructor and no
  // stream comes into being.
  m_file->GetSegment(document, m_file->FindSegment(document, 0), key, m_textLength, m_textStart);
  m_compressed = m_file->IsSegmentCompressed(0);
}

template <class Interface>
TPublicationFileDocumentStream<Interface>::~TPublicationFileDocumentStream() {
  // A page layout handed out may outlive the stream; it must not reach
  // the areas then, and a read-only stream saves nothing.
  if (m_pageLayout != nullptr) m_pageLayout->DetachAreas();
}

template <class Interface>
sgcodec::CCODECDecompressorStreamAdapter* TPublicationFileDocumentStream<Interface>::Compressed()
    const {
  // Null means a plain text, and the text functions use it to choose their path. For a compressed
  // text the decoder is built once, on the first call that needs it.
  if (!m_compressed) return nullptr;
  if (m_adapter == nullptr) {
    // The coded item is decoded from its segment's bytes alone, so that
    // damaged codes cannot reach into the next document.
    std::vector<uint8_t> bytes(m_textLength);
    // This function is const, so it reads through a stream of its own over the shared buffer
    // instead of moving m_fileStream.
    sgutil::TStream<char> source(m_buffer.Get());
    // All coded bytes must be there: a failed seek or a short read throws before any member is
    // set, so a later call tries again.
    if (!SeekTo(source, m_textStart) || !ReadExactly(source, bytes.data(), m_textLength)) {
      throw CPublicationFileFormatException(
          u"The text of document " + Decimal(m_document) + u" is cut short.", kDocumentStreamSource,
          __LINE__);
    }
    auto segment = std::make_unique<CChunkStream>(std::move(bytes));
    auto decompressor =
        sgcodec::GetDecompressorFactory(sgutil::CSessionManager::GetInstance().GetDefaultSession())
            ->CreateDecompressor(m_file->GetCodecContext());
    auto adapter =
        std::make_unique<sgcodec::CCODECDecompressorStreamAdapter>(*decompressor, *segment, 0);
    // The adapter was built on references to the decompressor and the segment, so both are kept as
    // members. They are declared before m_adapter and thus destroyed after it. Storing all three
    // only now means that a failure above leaves m_adapter null; moving the unique_ptr does not
    // move the segment itself.
    m_decompressor = decompressor;
    m_compressedSegment = std::move(segment);
    m_adapter = std::move(adapter);
  }
  return m_adapter.get();
}

template <class Interface>
uint32_t TPublicationFileDocumentStream<Interface>::GetLength() const {
  // For a compressed text the length has to come from the decoder, since m_textLength counts coded
  // bytes.
  if (auto* adapter = Compressed()) return adapter->GetLength();
  return m_textLength;
}

template <class Interface>
uint32_t TPublicationFileDocumentStream<Interface>::GetPosition() const {
  if (auto* adapter = Compressed()) return adapter->GetPosition();
  return m_position;
}

template <class Interface>
uint32_t TPublicationFileDocumentStream<Interface>::Seek(int32_t offset, int32_t origin) {
  if (auto* adapter = Compressed()) return adapter->Seek(offset, origin);
  // Targets are computed in 64 bits, so that no offset wraps into range.
  int64_t target = m_position;
  switch (origin) {
    case sgutil::kSeekFromBegin:
      target = offset;
      break;
    case sgutil::kSeekFromEnd:
      // A positive offset from the end becomes -1 so that the range check below refuses it. In a
      // text of 100 bytes, offset -20 gives 80 and offset 5 throws.
      target = offset > 0 ? -1 : int64_t{m_textLength} + offset;
      break;
    case sgutil::kSeekFromCurrent:
      target = int64_t{m_position} + offset;
      break;
    default:
      return m_position;
  }
  if (target < 0 || target > m_textLength)
    throw sgutil::CStreamSeekOutOfBoundsException(kDocumentStreamSource, __LINE__);
  // Only m_position moves here; the file stream follows at the next Read. A target equal to the
  // length is valid, and reading there returns 0.
  m_position = static_cast<uint32_t>(target);
  return m_position;
}

template <class Interface>
uint32_t TPublicationFileDocumentStream<Interface>::Read(void* destination, uint32_t count) {
  if (auto* adapter = Compressed()) return adapter->ReadBytes(destination, count);
  // Never past the segment: the bytes after it belong to other documents.
  count = std::min(count, m_textLength - m_position);
  // With 100 bytes of text and the position at 90, a request for 64 is cut to 10. The subtraction
  // cannot wrap because neither Seek nor Read lets the position pass the length.
  if (count == 0) return 0;
  // Seeks before every read, because Seek does not touch the file stream. The sum is taken in 64
  // bits so that a segment starting near 4 GB does not wrap to the front of the file. A failed
  // seek reads as 0 bytes and leaves the position alone.
  if (!SeekTo(m_fileStream, uint64_t{m_textStart} + m_position)) return 0;
  const uint32_t read = sgutil::ReadFully(m_fileStream, destination, count);
  // Advances by what was really read, so a short read does not skip text.
  m_position += read;
  return read;
}

template <class Interface>
void TPublicationFileDocumentStream<Interface>::Write(const void*, uint32_t) {
  DocumentStreamRefuse(u"Write ");
}

template <class Interface>
void TPublicationFileDocumentStream<Interface>::Insert(const void*, uint32_t) {
  DocumentStreamRefuse(u"Insert ");
}

template <class Interface>
uint32_t TPublicationFileDocumentStream<Interface>::Copy(sgutil::TIRStream<char>&, uint32_t,
                                                         uint32_t) {
  DocumentStreamRefuse(u"Copy ");
}

template <class Interface>
void TPublicationFileDocumentStream<Interface>::Delete(uint32_t) {
  DocumentStreamRefuse(u"Delete ");
}

template <class Interface>
void TPublicationFileDocumentStream<Interface>::Flush() {
  DocumentStreamRefuse(u"Flush ");
}

template <class Interface>
void TPublicationFileDocumentStream<Interface>::SetLength(uint32_t) {
  DocumentStreamRefuse(u"SetLength ");
}

template <class Interface>
uint16_t TPublicationFileDocumentStream<Interface>::GetLanguage() {
  return m_file->GetLanguage();
}

template <class Interface>
int32_t TPublicationFileDocumentStream<Interface>::GetLevel() {
  return fenk::CFENKHeader::kProgramLevel;
}

template <class Interface>
fenk::IDocumentEParagraph& TPublicationFileDocumentStream<Interface>::GetParagraphsOfArea0() {
  // The table object works through this stream's own area functions. As those give no bytes for a
  // paragraph table area, it finds an empty table; the same holds for area 3 below.
  if (!m_paragraphsOfArea0) {
    m_paragraphsOfArea0 =
        std::make_unique<fenk::CDocumentEParagraph>(*this, fenk::kParagraphTableArea);
  }
  return *m_paragraphsOfArea0;
}

template <class Interface>
fenk::IDocumentEParagraph& TPublicationFileDocumentStream<Interface>::GetParagraphsOfArea3() {
  if (!m_paragraphsOfArea3) {
    m_paragraphsOfArea3 =
        std::make_unique<fenk::CDocumentEParagraph>(*this, fenk::kSecondParagraphTableArea);
  }
  return *m_paragraphsOfArea3;
}

template <class Interface>
fenk::IDocumentEHistory& TPublicationFileDocumentStream<Interface>::GetEditHistory() {
  if (!m_editHistory) {
    // The source is chosen on the first call and kept. If the properties area exists by then, the
    // history reads it through this stream; otherwise the publication file answers, and the table
    // need not be built for it. Building the area later does not switch an existing history
    // object.
    if (m_propertiesAreaMade) {
      m_editHistory = std::make_unique<fenk::CDocumentEHistory>(*this);
    } else {
      m_editHistory = std::make_unique<CPubFileEHistory>(*m_file, m_document);
    }
  }
  return *m_editHistory;
}

template <class Interface>
fenk::IDocumentStringData& TPublicationFileDocumentStream<Interface>::GetStringData() {
  if (!m_stringData) m_stringData = std::make_unique<fenk::CDocumentStringData>(*this);
  return *m_stringData;
}

template <class Interface>
fenk::IDocumentAutomarkup& TPublicationFileDocumentStream<Interface>::GetAutomarkup() {
  if (!m_automarkup) m_automarkup = std::make_unique<fenk::CDocumentAutomarkup>(*this);
  return *m_automarkup;
}

template <class Interface>
fenk::IDocumentModificationTable&
TPublicationFileDocumentStream<Interface>::GetModificationTable() {
  if (!m_modificationTable) {
    m_modificationTable = std::make_unique<CPublicationModificationTable>(*m_file, m_document);
  }
  return *m_modificationTable;
}

template <class Interface>
void TPublicationFileDocumentStream<Interface>::SetLanguage(uint16_t) {
  DocumentStreamRefuse(u"SetLanguage ");
}

template <class Interface>
bool TPublicationFileDocumentStream<Interface>::Reduce() {
  return true;
}

template <class Interface>
void TPublicationFileDocumentStream<Interface>::SetLevel(int32_t) {
  DocumentStreamRefuse(u"SetLevel ");
}

template <class Interface>
sgutil::TMngPointer<fenk::IPageLayoutStyleInfo>
TPublicationFileDocumentStream<Interface>::GetPageLayoutStyleInfo() {
  // One object serves all callers and stays in m_pageLayout, where the destructor finds it to
  // detach it from this stream.
  if (m_pageLayout == nullptr) m_pageLayout.Reset(new fenk::CPageLayoutStyleInfo(*this, false));
  return m_pageLayout;
}

template <class Interface>
const std::string& TPublicationFileDocumentStream<Interface>::Area(uint32_t area) {
  // Checked first, so that a number outside the valid range throws instead of reading as an empty
  // area.
  fenk::CheckAreaNumber(area);
  if (area != fenk::kEditHistoryArea) return kEmptyArea;
  if (!m_propertiesAreaMade) {
    sgutil::TMemStream<char> table;
    // The table carries the document's marked title and the publication's language symbol; the
    // lists passed between them are empty.
    fenk::WriteEditHistoryTable(table, m_file->GetMarkedTitle(m_document), {}, {}, {}, {}, {},
                                GetLanguageSymbol(m_file->GetLanguage()), true, 0);
    std::string bytes(table.GetLength(), '\0');
    // Writing leaves the memory stream at its end, so it is rewound before the bytes are read
    // back.
    table.SeekToBegin();
    sgutil::ReadFully(table, bytes.data(), static_cast<uint32_t>(bytes.size()));
    m_propertiesArea = std::move(bytes);
    // Set after the bytes are in place, so that a failure while writing the table leaves the area
    // unmade for the next call. From then on the string is not changed again, which keeps the
    // returned reference valid for the stream's life.
    m_propertiesAreaMade = true;
  }
  return m_propertiesArea;
}

template <class Interface>
void TPublicationFileDocumentStream<Interface>::ReplaceArea(sgutil::TIRStream<char>&, uint32_t,
                                                            uint32_t, uint32_t) {
  DocumentStreamRefuse(u"SetAreaStream ");
}

template <class Interface>
void TPublicationFileDocumentStream<Interface>::ReplaceArea(sgutil::TIRStream<char>&, uint32_t) {
  DocumentStreamRefuse(u"SetAreaStream ");
}

template <class Interface>
uint32_t TPublicationFileDocumentStream<Interface>::GetAreaLength(uint32_t area) {
  return static_cast<uint32_t>(Area(area).size());
}

template <class Interface>
sgutil::TMngPointer<sgutil::TIRStream<char>>
TPublicationFileDocumentStream<Interface>::GetAreaStream(uint32_t area) {
  const std::string& bytes = Area(area);
  // The caller gets a memory stream filled with a copy, independent of this object. An empty area
  // yields an empty stream, not a null pointer, and a filled one is rewound to its start.
  auto* stream = new sgutil::TMemStream<char>();
  sgutil::TMngPointer<sgutil::TIRStream<char>> result(stream);
  if (!bytes.empty()) {
    stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream->SeekToBegin();
  }
  return result;
}

template <class Interface>
void TPublicationFileDocumentStream<Interface>::CopyAreaTo(sgutil::TIWStream<char>& destination,
                                                           uint32_t area) {
  const std::string& bytes = Area(area);
  if (!bytes.empty()) destination.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

template <class Interface>
uint32_t TPublicationFileDocumentStream<Interface>::ReadArea(void* buffer, uint32_t byteCount,
                                                             uint32_t offset, uint32_t area) {
  const std::string& bytes = Area(area);
  // An offset equal to the size is allowed and reads 0 bytes; one beyond it throws, so in an empty
  // area only offset 0 passes. This also keeps the subtraction below from wrapping: 40 bytes,
  // offset 30 and a request for 64 give 10.
  if (offset > bytes.size())
    throw sgutil::CStreamSeekOutOfBoundsException(kDocumentStreamSource, __LINE__);
  const uint32_t count =
      std::min<uint32_t>(byteCount, static_cast<uint32_t>(bytes.size()) - offset);
  std::copy_n(bytes.data() + offset, count, static_cast<char*>(buffer));
  return count;
}

// The member functions are defined only in this source file, and the header declares this
// instantiation extern. A stream over another interface needs its own line here, or its users will
// not link.
template class TPublicationFileDocumentStream<fenk::IDocumentStream>;

}  // namespace ure
