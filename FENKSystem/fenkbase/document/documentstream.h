#pragma once
// TDocumentStream: a FENK document opened over a storage stream, whether a
// file of its own, a resource, a memory stream or a document inside a
// publication file. docs/formats/fenk-document.md gives the layout: a
// 512-byte header, then fifty areas, each behind its area command, area 49
// being the text, which runs to the document's end.
//
// The stream is at once the document's text (IDocumentStream; positions
// are text bytes, mapped onto the storage), its area manager
// (IDocumentAreaManager) and the owner of the area objects. Opening reads
// the header and the fifty area commands, nothing more; area data is read
// when an area object or a caller asks for it, and the text is never
// loaded whole. Edits are made in place in the storage: an edit that
// changes a length inserts or deletes only the bytes that differ and
// shifts the recorded offsets; Flush then rewrites the area commands and
// the header, only for what changed.
//
// The stream is also the document's style information (fenkbase/styles/styleimpl.h):
// the paragraph styles of its editor styles areas, parsed on first need.
//
// Flush first commits the pending changes of the string data and the edit
// history, then rewrites what changed, and reports the first failure after
// all of it. The destructor releases the area objects (which commit what
// is pending), saves a modified page layout and flushes; there a failure
// is traced, not thrown, so callers that must know flush (and save the page
// layout) before. A stream opened without its header never writes one.
//
// Every length and offset read from the document is checked against the
// storage: a document that does not fit it throws
// CDocumentStreamCorruptException. The storage is used by the stream alone
// while it lives, by one thread at a time.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "fenkbase/document/documentautomarkup.h"
#include "fenkbase/document/documentehistory.h"
#include "fenkbase/document/documenteparagraph.h"
#include "fenkbase/document/documentmodificationtable.h"
#include "fenkbase/document/documentstringdata.h"
#include "fenkbase/document/fenkheader.h"
#include "fenkbase/document/idocumentareamanager.h"
#include "fenkbase/document/idocumentstream.h"
#include "fenkbase/styles/documentrulers.h"
#include "fenkbase/styles/pagelayoutstyleinfo.h"
#include "fenkbase/styles/styleimpl.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istream.h"

namespace fenk {

// The header's length or an area command disagrees with the storage.
SG_DECLARE_EXCEPTION(CDocumentStreamCorruptException, sgutil::CFormatException);

// Where one area lies while a document stream is open: the absolute
// offset of its data in the storage, its byte length, and whether its
// command's length field must be rewritten. Setting the length always
// marks it.
class CAreaInformation {
 public:
  CAreaInformation() = default;
  CAreaInformation(uint32_t offset, uint32_t length) : m_offset(offset), m_length(length) {}
  virtual ~CAreaInformation() = default;
  CAreaInformation(const CAreaInformation&) = default;
  CAreaInformation& operator=(const CAreaInformation&) = default;

  uint32_t GetOffset() const { return m_offset; }
  void SetOffset(uint32_t offset) { m_offset = offset; }
  uint32_t GetLength() const { return m_length; }
  void SetLength(uint32_t length) {
    m_length = length;
    m_modified = true;
  }
  bool IsModified() const { return m_modified; }
  void ClearModified() { m_modified = false; }

 private:
  uint32_t m_offset = 0;
  uint32_t m_length = 0;
  bool m_modified = false;
};

template <class Interface>
class TDocumentStream : public Interface,
                        public CDocumentStyleInfoImpl,
                        public IDocumentAreaManager {
 public:
  // The area start of a stand-alone document, right after its header.
  static constexpr uint32_t kStandAloneAreaStart = CFENKHeader::kSize;
  // The end position that says: the document ends where its header says,
  // or at the storage's end without a header.
  static constexpr int64_t kEndFromDocument = -1;

  // Opens the document whose area 0 command lies at areaStart. With
  // readHeader the header at headerPosition is read and gives the
  // document's end; endPosition, when given, is the position of the
  // document's last byte instead. A stand-alone document is opened with
  // (storage, 512, true, 0). Throws CFENKInvalidHeaderFormatException
  // without a header where one is expected, CDocumentStreamCorruptException
  // when the header or an area command disagrees with the storage; the
  // storage's own errors pass through. Nothing is written on failure.
  //
  // The storage is borrowed and must outlive the stream,
  TDocumentStream(sgutil::TIStream<char>& storage, uint32_t areaStart, bool readHeader,
                  uint32_t headerPosition, int64_t endPosition = kEndFromDocument);
  // or shared.
  TDocumentStream(const sgutil::TMngPointer<sgutil::TIStream<char>>& storage, uint32_t areaStart,
                  bool readHeader, uint32_t headerPosition, int64_t endPosition = kEndFromDocument);
  ~TDocumentStream() override;
  TDocumentStream(const TDocumentStream&) = delete;
  TDocumentStream& operator=(const TDocumentStream&) = delete;

  // The text. Seek origins: 0 from the start, 1 from the end (offsets of 0
  // and below), 2 from the position; a target outside the text throws
  // sgutil::CStreamSeekOutOfBoundsException, any other origin keeps the
  // position. Write overwrites up to the text's end and inserts the rest;
  // overwriting alone leaves nothing for Flush to rewrite.
  uint32_t Seek(int32_t offset, int32_t origin) override;
  uint32_t GetLength() const override { return m_textLength; }
  uint32_t GetPosition() const override { return m_position; }
  uint32_t Read(void* destination, uint32_t count) override;
  void Write(const void* source, uint32_t count) override;
  void Insert(const void* source, uint32_t count) override;
  uint32_t Copy(sgutil::TIRStream<char>& source, uint32_t sourcePosition, uint32_t count) override;
  void Delete(uint32_t count) override;
  void Flush() override;
  // Truncates or extends the text (with zero bytes) at its end; the
  // position goes to the new length.
  void SetLength(uint32_t length) override;

  uint16_t GetLanguage() override;
  int32_t GetLevel() override;
  IDocumentEParagraph& GetParagraphsOfArea0() override;
  IDocumentEParagraph& GetParagraphsOfArea3() override;
  IDocumentEHistory& GetEditHistory() override;
  IDocumentStringData& GetStringData() override;
  IDocumentAutomarkup& GetAutomarkup() override;
  IDocumentModificationTable& GetModificationTable() override;
  void SetLanguage(uint16_t language) override;
  bool Reduce() override;
  void SetLevel(int32_t level) override;
  sgutil::TMngPointer<IPageLayoutStyleInfo> GetPageLayoutStyleInfo() override;

  // The rulers (area 10), made on first request and owned by the stream.
  IDocumentRulers& GetRulers();

  void ReplaceArea(sgutil::TIRStream<char>& source, uint32_t sourcePosition, uint32_t byteCount,
                   uint32_t area) override;
  void ReplaceArea(sgutil::TIRStream<char>& source, uint32_t area) override;
  uint32_t GetAreaLength(uint32_t area) override;
  sgutil::TMngPointer<sgutil::TIRStream<char>> GetAreaStream(uint32_t area) override;
  void CopyAreaTo(sgutil::TIWStream<char>& destination, uint32_t area) override;
  uint32_t ReadArea(void* buffer, uint32_t byteCount, uint32_t offset, uint32_t area) override;

 protected:
  // The editor styles of areas 11 and 13, falling back on the rulers' size
  // without area 13.
  void LoadStyles(std::vector<CDocumentStyle>& styles, std::vector<int32_t>& map) override;

 private:
  void Open(bool readHeader, int64_t endPosition);
  uint32_t TextStart() const { return m_areas[kDocumentTextArea].GetOffset(); }
  // Seeks the storage to the text position.
  void SeekStorageToText(uint32_t position);
  // Moves the areas after `area`, the text among them, by delta bytes.
  void ShiftAreasAfter(uint32_t area, int64_t delta);
  // Rewrites the changed area lengths and the header, and flushes the
  // storage, when anything changed.
  void WriteBack();
  // Saves a modified page layout, detaches it from the areas and drops the
  // stream's reference.
  void ReleasePageLayout();

  sgutil::TMngPointer<sgutil::TIStream<char>> m_sharedStorage;
  sgutil::TIStream<char>& m_storage;
  std::array<CAreaInformation, kDocumentAreaCount> m_areas;
  std::optional<CFENKHeader> m_header;
  uint32_t m_areaStart;
  uint32_t m_headerPosition;
  uint32_t m_textLength = 0;
  uint32_t m_position = 0;
  bool m_textChanged = false;
  bool m_levelChanged = false;

  std::unique_ptr<CDocumentStringData> m_stringData;
  std::unique_ptr<CDocumentEHistory> m_editHistory;
  std::unique_ptr<CDocumentEParagraph> m_paragraphsOfArea0;
  std::unique_ptr<CDocumentEParagraph> m_paragraphsOfArea3;
  std::unique_ptr<CDocumentRulers> m_rulers;
  std::unique_ptr<CDocumentModificationTable> m_modificationTable;
  std::unique_ptr<CDocumentAutomarkup> m_automarkup;
  sgutil::TMngPointer<CPageLayoutStyleInfo> m_pageLayoutStyleInfo;
};

extern template class TDocumentStream<IDocumentStream>;

}  // namespace fenk
