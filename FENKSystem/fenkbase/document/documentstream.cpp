/*
 * Presents one document inside a larger storage as a text that starts at position 0, and keeps the
 * areas before that text readable and replaceable. Open walks the chain of area commands once and
 * records each area's offset and length in m_areas; later calls turn a text or area position into
 * a storage position from that table. Text and area access move the same storage position, so the
 * methods seek before they touch the storage. Edits change the storage at once but only mark
 * lengths, level and text as changed, and WriteBack later brings the area commands and the header
 * into line. The area objects are made on demand and work through this stream, so the destructor
 * lets go of them before its last write-back.
 */
#include "fenkbase/document/documentstream.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "fenkbase/internal/writeback.h"
#include "fenkbase/styles/documentstyleparser.h"
#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/memstream.h"
#include "sgutil/streams/streamposition.h"

namespace fenk {

namespace {

// Area n is introduced by this value plus n: area 0 by 0xC001, area 49 by 0xC032.
constexpr uint16_t kFirstAreaCommand = 0xC001;
// Two bytes of command, then a four-byte count of 16-bit units, both little-endian. WriteBack
// relies on the count being the four bytes right before an area's data.
constexpr uint32_t kAreaCommandSize = 6;
// Reduce keeps the edit history, the language and area 36.
constexpr uint32_t kReduceKeptAreas[] = {kEditHistoryArea, kLanguageArea, 36};
// Area data is copied out in pieces of this size.
constexpr uint32_t kCopyPieceSize = 0x10000;

// Decimal digits are ASCII, so widening them one char at a time gives valid UTF-16.
std::u16string AreaNumberText(uint32_t area) {
  const std::string digits = std::to_string(area);
  return std::u16string(digits.begin(), digits.end());
}

[[noreturn]] void ThrowCorruptLength() {
  SG_THROW(CDocumentStreamCorruptException, u"The document stream length is corrupt.");
}

void SeekTo(sgutil::TISBase<char>& stream, uint64_t position) {
  sgutil::SeekToPosition(stream, static_cast<int64_t>(position));
}

}  // namespace

// When Open throws, the object was never complete and its destructor does not run, so no
// write-back follows a failed opening.
template <class Interface>
TDocumentStream<Interface>::TDocumentStream(sgutil::TIStream<char>& storage, uint32_t areaStart,
                                            bool readHeader, uint32_t headerPosition,
                                            int64_t endPosition)
    : m_storage(storage), m_areaStart(areaStart), m_headerPosition(headerPosition) {
  Open(readHeader, endPosition);
}

// m_storage is bound to what m_sharedStorage points to, so m_sharedStorage must stay declared
// before m_storage in the class: members are initialised in declaration order.
template <class Interface>
TDocumentStream<Interface>::TDocumentStream(
    const sgutil::TMngPointer<sgutil::TIStream<char>>& storage, uint32_t areaStart, bool readHeader,
    uint32_t headerPosition, int64_t endPosition)
    : m_sharedStorage(storage),
      m_storage(*m_sharedStorage),
      m_areaStart(areaStart),
      m_headerPosition(headerPosition) {
  Open(readHeader, endPosition);
}

template <class Interface>
TDocumentStream<Interface>::~TDocumentStream() {
  // The area objects commit what is pending as they go, so the flush after
  // them rewrites the lengths of every area they replaced.
  m_stringData.reset();
  m_automarkup.reset();
  m_editHistory.reset();
  m_paragraphsOfArea0.reset();
  m_paragraphsOfArea3.reset();
  m_rulers.reset();
  m_modificationTable.reset();
  // Saving the layout can change area lengths, so this has to come before the last write-back.
  ReleasePageLayout();
  // An exception leaving a destructor would end the program, so the write-back runs inside the
  // wrapper that keeps failures in.
  internal::WriteBackQuietly(u"the document", [this] { WriteBack(); });
}

// Follows the chain from areaStart: each command's count tells where the next command lies. With
// areaStart 512 and a count of 10 for area 0, its data starts at 518, is 20 bytes long, and area
// 1's command is expected at 538. Results stay in locals until every check has passed.
template <class Interface>
void TDocumentStream<Interface>::Open(bool readHeader, int64_t endPosition) {
  const uint64_t storageLength = m_storage.GetLength();
  uint64_t end = storageLength;
  if (readHeader) {
    m_header.emplace(m_storage, m_headerPosition);
    // The stored length counts from 512 to the document's absolute end.
    end = m_header->GetDocumentLength() + CFENKHeader::kSize;
    if (end > storageLength) ThrowCorruptLength();
  }

  // Kept in 64 bits so that a huge count cannot wrap round to a plausible position. Each turn adds
  // at most about 8 GB and the next turn compares the sum with the storage's length.
  std::array<uint64_t, kDocumentAreaCount> offsets{};
  std::array<uint64_t, kDocumentAreaCount> lengths{};
  uint64_t position = m_areaStart;
  for (uint32_t area = 0; area < kDocumentAreaCount; ++area) {
    // A position exactly at the storage's end passes here; the read below then returns nothing and
    // reports the missing command instead.
    if (position > storageLength) {
      SG_THROW(CDocumentStreamCorruptException,
               u"The area does not contain the amount of data specified in the header length.  "
               u"Area Number = " +
                   AreaNumberText(area));
    }
    SeekTo(m_storage, position);
    unsigned char command[kAreaCommandSize];
    // One read covers command and count. Fewer than 2 bytes means no command, 2 to 5 bytes a
    // command without its full count; a wrong command is reported ahead of a cut-off count.
    const uint32_t read = m_storage.Read(command, kAreaCommandSize);
    if (read < 2) {
      SG_THROW(CDocumentStreamCorruptException,
               u"The document does not contain enough text to read the next area command. Area "
               u"Number = " +
                   AreaNumberText(area));
    }
    if (sgutil::LoadU16(command) != kFirstAreaCommand + area) {
      SG_THROW(CDocumentStreamCorruptException,
               u"The document area command is missing or incorrect.  Area Number = " +
                   AreaNumberText(area));
    }
    if (read < kAreaCommandSize) {
      SG_THROW(CDocumentStreamCorruptException,
               u"The document does not contain enough text to read the next area length. Area "
               u"Number = " +
                   AreaNumberText(area));
    }
    offsets[area] = position + kAreaCommandSize;
    // Twice a 32-bit count: 64 bits hold it; the next command's check
    // catches an area that passes the storage's end.
    lengths[area] = 2 * uint64_t{sgutil::LoadU32(command + 2)};
    position = offsets[area] + lengths[area];
  }

  // The text runs from area 49's data to the document's end, which must
  // not lie before it.
  const uint64_t textStart = offsets[kDocumentTextArea];
  if (endPosition >= 0) {
    // endPosition names the last byte itself, so 1999 gives an end of 2000. It replaces the end
    // taken from the header.
    end = static_cast<uint64_t>(endPosition) + 1;
    if (end > storageLength) ThrowCorruptLength();
  }
  // An end equal to the text's start is valid and means an empty text.
  if (end < textStart) ThrowCorruptLength();

  // Everything now lies inside the storage, whose positions are 32-bit.
  for (uint32_t area = 0; area < kDocumentTextArea; ++area) {
    m_areas[area] = CAreaInformation(static_cast<uint32_t>(offsets[area]),
                                     static_cast<uint32_t>(lengths[area]));
  }
  m_areas[kDocumentTextArea] = CAreaInformation(static_cast<uint32_t>(textStart), 0);
  // With areas 0 to 48 empty and areaStart 512, the fifty commands take 300 bytes and the text
  // starts at 812; an end of 1000 then gives a text length of 188.
  m_textLength = static_cast<uint32_t>(end - textStart);
}

template <class Interface>
void TDocumentStream<Interface>::SeekStorageToText(uint32_t position) {
  SeekTo(m_storage, uint64_t{TextStart()} + position);
}

// Works in 64 bits, so neither a negative offset nor a large sum wraps before the range check. The
// text's length itself is a valid target, the place for appending. m_position changes only once
// the storage seek has succeeded.
template <class Interface>
uint32_t TDocumentStream<Interface>::Seek(int32_t offset, int32_t origin) {
  int64_t target = m_position;
  switch (origin) {
    case sgutil::kSeekFromBegin:
      target = offset;
      break;
    case sgutil::kSeekFromEnd:
      target = int64_t{m_textLength} + offset;
      break;
    case sgutil::kSeekFromCurrent:
      target = int64_t{m_position} + offset;
      break;
    default:
      break;
  }
  if (target < 0 || target > int64_t{m_textLength}) {
    SG_THROW(sgutil::CStreamSeekOutOfBoundsException);
  }
  SeekStorageToText(static_cast<uint32_t>(target));
  m_position = static_cast<uint32_t>(target);
  return m_position;
}

template <class Interface>
uint32_t TDocumentStream<Interface>::Read(void* destination, uint32_t count) {
  // An area read or write since the last call may have left the storage elsewhere.
  SeekStorageToText(m_position);
  // m_position is kept at or below m_textLength by the methods that change either, so the
  // subtraction cannot wrap. At the text's end it gives 0, and bytes following the document in the
  // storage are not read as text.
  const uint32_t read = m_storage.Read(destination, std::min(count, m_textLength - m_position));
  m_position += read;
  return read;
}

// In a text of 100 bytes at position 90, writing 25 bytes overwrites 10 and hands the other 15 to
// Insert at position 100. Inserting there, rather than writing on, keeps whatever follows the
// document in its storage from being overwritten.
template <class Interface>
void TDocumentStream<Interface>::Write(const void* source, uint32_t count) {
  const uint32_t overwritten = std::min(count, m_textLength - m_position);
  if (overwritten > 0) {
    SeekStorageToText(m_position);
    m_storage.Write(source, overwritten);
    m_position += overwritten;
  }
  if (count > overwritten) {
    Insert(static_cast<const char*>(source) + overwritten, count - overwritten);
  }
}

// The text is the last area, so no area offset moves when it grows.
template <class Interface>
void TDocumentStream<Interface>::Insert(const void* source, uint32_t count) {
  if (count == 0) return;
  SeekStorageToText(m_position);
  m_storage.Insert(source, count);
  m_textLength += count;
  m_position += count;
  m_textChanged = true;
}

template <class Interface>
uint32_t TDocumentStream<Interface>::Copy(sgutil::TIRStream<char>& source, uint32_t sourcePosition,
                                          uint32_t count) {
  // Read first: the source may be this very stream.
  const uint32_t position = m_position;
  SeekTo(source, sourcePosition);
  const uint32_t available = source.GetLength() - sourcePosition;
  std::vector<char> bytes(std::min(count, available));
  const uint32_t read = source.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // When the source is this stream, the seek and read above moved m_position; putting it back
  // makes the write land where the caller stood.
  m_position = position;
  Write(bytes.data(), read);
  return read;
}

// A count past the text's end is refused, not clipped as in Read: in a text of 100 at position 90,
// 10 is accepted and 11 throws. The position stays, now in front of the bytes that followed the
// deleted ones.
template <class Interface>
void TDocumentStream<Interface>::Delete(uint32_t count) {
  if (uint64_t{m_position} + count > m_textLength) {
    SG_THROW(sgutil::CStreamDeleteOutOfBoundsException);
  }
  if (count == 0) return;
  SeekStorageToText(m_position);
  m_storage.Delete(count);
  m_textLength -= count;
  m_textChanged = true;
}

template <class Interface>
void TDocumentStream<Interface>::SetLength(uint32_t length) {
  if (length == m_textLength) return;
  const uint64_t textEnd = uint64_t{TextStart()} + m_textLength;
  // Only when nothing follows the text can the storage itself be cut or extended; otherwise bytes
  // are deleted or inserted at the text's end.
  if (textEnd == m_storage.GetLength()) {
    m_storage.SetLength(static_cast<uint32_t>(uint64_t{TextStart()} + length));
  } else if (length < m_textLength) {
    // Whatever follows the document in its storage stays.
    SeekStorageToText(length);
    m_storage.Delete(m_textLength - length);
  } else {
    SeekStorageToText(m_textLength);
    // One buffer of at most 64 KiB serves all pieces: growing by 150000 bytes inserts 65536, 65536
    // and 18928.
    const std::vector<char> zeros(std::min(length - m_textLength, kCopyPieceSize));
    for (uint32_t left = length - m_textLength; left > 0;) {
      const auto piece = static_cast<uint32_t>(std::min<std::size_t>(left, zeros.size()));
      m_storage.Insert(zeros.data(), piece);
      left -= piece;
    }
  }
  m_textLength = length;
  m_position = length;
  m_textChanged = true;
}

template <class Interface>
void TDocumentStream<Interface>::Flush() {
  // Commit both, rewrite what changed whatever happened, then report.
  std::exception_ptr failure;
  // Takes auto& because the two pointers have different types. A null pointer means the object was
  // never asked for, so it has nothing pending.
  const auto commit = [&failure](auto& object) {
    if (!object) return;
    try {
      object->Commit();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  };
  commit(m_stringData);
  commit(m_editHistory);
  // Must follow the commits, since they can replace areas and so mark further lengths for
  // rewriting.
  WriteBack();
  if (failure) std::rethrow_exception(failure);
}

// Stops before area 49, whose command is left as it is; the text's size is kept through the header
// instead.
template <class Interface>
void TDocumentStream<Interface>::WriteBack() {
  bool lengthsRewritten = false;
  for (uint32_t area = 0; area < kDocumentTextArea; ++area) {
    CAreaInformation& information = m_areas[area];
    if (!information.IsModified()) continue;
    unsigned char units[4];
    const uint32_t count = information.GetLength() / 2;
    // Low byte first, as LoadU32 reads it in Open: a length of 600 bytes is a count of 300,
    // written as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) units[i] = static_cast<unsigned char>(count >> (8 * i));
    SeekTo(m_storage, uint64_t{information.GetOffset()} - 4);
    m_storage.Write(units, 4);
    // Cleared only after the write, so an area whose write throws stays marked for the next
    // attempt.
    information.ClearModified();
    lengthsRewritten = true;
  }
  if (!lengthsRewritten && !m_textChanged && !m_levelChanged) return;
  if (m_header) {
    m_header->SetDocumentLength(uint64_t{TextStart()} + m_textLength);
    m_header->Write(m_storage, m_headerPosition);
  }
  m_textChanged = false;
  m_levelChanged = false;
  m_storage.Flush();
}

// Gives 0 when the area is too short to hold a language.
template <class Interface>
uint16_t TDocumentStream<Interface>::GetLanguage() {
  if (m_areas[kLanguageArea].GetLength() < 2) return 0;
  unsigned char bytes[2];
  if (ReadArea(bytes, 2, 0, kLanguageArea) != 2) SG_THROW(sgutil::CUnexpectedEndOfDataException);
  return sgutil::LoadU16(bytes);
}

template <class Interface>
void TDocumentStream<Interface>::SetLanguage(uint16_t language) {
  // Low byte first to match LoadU16 in GetLanguage: 0x0407 is stored as 07 04.
  const char bytes[2] = {static_cast<char>(language & 0xFF), static_cast<char>(language >> 8)};
  // With the size already right the value is overwritten in place, and no length or offset
  // changes; any other size goes through ReplaceArea.
  if (m_areas[kLanguageArea].GetLength() == 2) {
    SeekTo(m_storage, m_areas[kLanguageArea].GetOffset());
    m_storage.Write(bytes, 2);
    return;
  }
  sgutil::TMemStream<char> source;
  source.Write(bytes, 2);
  ReplaceArea(source, 0, 2, kLanguageArea);
}

template <class Interface>
int32_t TDocumentStream<Interface>::GetLevel() {
  return m_header ? m_header->GetLevel() : 0;
}

// The level lives in the header, so without one the call has no effect and GetLevel keeps giving
// 0.
template <class Interface>
void TDocumentStream<Interface>::SetLevel(int32_t level) {
  if (!m_header) return;
  m_header->SetLevel(level);
  m_levelChanged = true;
}

// Empties the areas that are not kept but leaves their commands in place with a count of 0, so the
// chain still has fifty links for Open to follow. Without a header there is no level to test, and
// the areas are gone through on each call.
template <class Interface>
bool TDocumentStream<Interface>::Reduce() {
  if (m_header && m_header->GetLevel() == CFENKHeader::kProgramLevel) return true;
  SetLevel(CFENKHeader::kProgramLevel);
  for (uint32_t area = 0; area < kDocumentTextArea; ++area) {
    const uint32_t length = m_areas[area].GetLength();
    if (length == 0 || std::ranges::find(kReduceKeptAreas, area) != std::end(kReduceKeptAreas)) {
      continue;
    }
    SeekTo(m_storage, m_areas[area].GetOffset());
    m_storage.Delete(length);
    m_areas[area].SetLength(0);
    // Done inside the loop because the next area's offset must already allow for this deletion.
    // The length is widened before the minus sign, as negating a 32-bit unsigned value would wrap.
    ShiftAreasAfter(area, -int64_t{length});
  }
  // Entries set before and not yet written survive: they go into the
  // emptied area at the next flush.
  if (m_stringData) m_stringData->AreaReplaced();
  return true;
}

// The table is read from the area at this first request and later calls return the same object. If
// making it throws, the pointer stays null and the next request tries again.
template <class Interface>
IDocumentEParagraph& TDocumentStream<Interface>::GetParagraphsOfArea0() {
  if (!m_paragraphsOfArea0) {
    m_paragraphsOfArea0 = std::make_unique<CDocumentEParagraph>(*this, kParagraphTableArea);
  }
  return *m_paragraphsOfArea0;
}

template <class Interface>
IDocumentEParagraph& TDocumentStream<Interface>::GetParagraphsOfArea3() {
  if (!m_paragraphsOfArea3) {
    m_paragraphsOfArea3 = std::make_unique<CDocumentEParagraph>(*this, kSecondParagraphTableArea);
  }
  return *m_paragraphsOfArea3;
}

template <class Interface>
IDocumentEHistory& TDocumentStream<Interface>::GetEditHistory() {
  if (!m_editHistory) m_editHistory = std::make_unique<CDocumentEHistory>(*this);
  return *m_editHistory;
}

template <class Interface>
IDocumentStringData& TDocumentStream<Interface>::GetStringData() {
  if (!m_stringData) m_stringData = std::make_unique<CDocumentStringData>(*this);
  return *m_stringData;
}

template <class Interface>
IDocumentModificationTable& TDocumentStream<Interface>::GetModificationTable() {
  // Takes no reference to the stream, unlike its neighbours, because it works on no area.
  if (!m_modificationTable) m_modificationTable = std::make_unique<CDocumentModificationTable>();
  return *m_modificationTable;
}

template <class Interface>
IDocumentAutomarkup& TDocumentStream<Interface>::GetAutomarkup() {
  if (!m_automarkup) m_automarkup = std::make_unique<CDocumentAutomarkup>(*this);
  return *m_automarkup;
}

// Handed out as a shared pointer, so callers may hold it longer than the stream lives;
// ReleasePageLayout deals with that case.
template <class Interface>
sgutil::TMngPointer<IPageLayoutStyleInfo> TDocumentStream<Interface>::GetPageLayoutStyleInfo() {
  if (m_pageLayoutStyleInfo == nullptr) {
    m_pageLayoutStyleInfo.Reset(new CPageLayoutStyleInfo(*this, false));
  }
  return m_pageLayoutStyleInfo;
}

template <class Interface>
void TDocumentStream<Interface>::ReleasePageLayout() {
  if (m_pageLayoutStyleInfo == nullptr) return;
  // Saved here, not by its destructor, since other holders may keep it
  // after the stream is gone; then it must no longer reach the areas.
  internal::WriteBackQuietly(u"the page layout", [this] {
    if (m_pageLayoutStyleInfo->IsModified()) m_pageLayoutStyleInfo->Save();
  });
  // Comes after the save, which still needs the areas, and is reached even if the save failed.
  m_pageLayoutStyleInfo->DetachAreas();
  m_pageLayoutStyleInfo.Release();
}

template <class Interface>
void TDocumentStream<Interface>::LoadStyles(std::vector<CDocumentStyle>& styles,
                                            std::vector<int32_t>& map) {
  const CAreaInformation& editorStyles = m_areas[kEditorStylesArea];
  const CAreaInformation& extension = m_areas[kEditorStyleExtensionArea];
  // Without editor styles both output vectors are left as they came.
  if (editorStyles.GetLength() == 0) return;
  // The rulers are made and asked only when the extension area is empty; otherwise 0 is passed.
  const uint32_t fallbackSize = extension.GetLength() == 0 ? GetRulers().GetWord10() : 0;
  ParseEditorStyles(m_storage, editorStyles.GetOffset(), editorStyles.GetLength(),
                    extension.GetOffset(), extension.GetLength(), fallbackSize, styles, map);
}

template <class Interface>
IDocumentRulers& TDocumentStream<Interface>::GetRulers() {
  if (!m_rulers) m_rulers = std::make_unique<CDocumentRulers>(*this);
  return *m_rulers;
}

// Area 49 is included, so the text's start moves too, while m_position counts from that start and
// stays right. The moved areas are not marked as modified, since their stored counts hold no
// offsets.
template <class Interface>
void TDocumentStream<Interface>::ShiftAreasAfter(uint32_t area, int64_t delta) {
  for (uint32_t later = area + 1; later < kDocumentAreaCount; ++later) {
    m_areas[later].SetOffset(static_cast<uint32_t>(int64_t{m_areas[later].GetOffset()} + delta));
  }
}

// The source is read in full before the storage is touched, so one that is too short leaves the
// document unchanged. Going from 10 bytes to 16 overwrites 10, inserts 6 and shifts later areas by
// 6; going from 10 to 4 overwrites 4, deletes 6 and shifts them by -6.
template <class Interface>
void TDocumentStream<Interface>::ReplaceArea(sgutil::TIRStream<char>& source,
                                             uint32_t sourcePosition, uint32_t byteCount,
                                             uint32_t area) {
  CheckAreaReplacement(area, byteCount);
  if (uint64_t{sourcePosition} + byteCount > source.GetLength()) {
    SG_THROW(sgutil::CUnexpectedEndOfDataException);
  }
  std::vector<char> bytes(byteCount);
  SeekTo(source, sourcePosition);
  if (source.Read(bytes.data(), byteCount) != byteCount) {
    SG_THROW(sgutil::CUnexpectedEndOfDataException);
  }

  CAreaInformation& information = m_areas[area];
  const uint32_t oldLength = information.GetLength();
  const uint32_t common = std::min(oldLength, byteCount);
  SeekTo(m_storage, information.GetOffset());
  // Leaves the storage right after the common part, which is where the insertion or deletion below
  // has to act.
  m_storage.Write(bytes.data(), common);
  if (byteCount > oldLength) {
    m_storage.Insert(bytes.data() + common, byteCount - oldLength);
  } else if (byteCount < oldLength) {
    m_storage.Delete(oldLength - byteCount);
  }
  // An equal length leaves the area unmarked, so its command is not rewritten.
  if (byteCount != oldLength) {
    information.SetLength(byteCount);
    ShiftAreasAfter(area, int64_t{byteCount} - int64_t{oldLength});
  }
  // While the destructor resets m_stringData the pointer is already null, so a replacement made
  // during that object's destruction does not call back into it.
  if (area == kStringDataArea && m_stringData) m_stringData->AreaReplaced();
}

template <class Interface>
void TDocumentStream<Interface>::ReplaceArea(sgutil::TIRStream<char>& source, uint32_t area) {
  ReplaceArea(source, 0, source.GetLength(), area);
}

template <class Interface>
uint32_t TDocumentStream<Interface>::GetAreaLength(uint32_t area) {
  // Must come before the indexing, as the array's operator[] is not required to check its bound.
  CheckAreaNumber(area);
  return m_areas[area].GetLength();
}

template <class Interface>
sgutil::TMngPointer<sgutil::TIRStream<char>> TDocumentStream<Interface>::GetAreaStream(
    uint32_t area) {
  // Owned by the managed pointer before the copying starts, so it is freed if that throws. The
  // caller gets a copy that later edits of the area do not reach.
  auto* copy = new sgutil::TMemStream<char>();
  sgutil::TMngPointer<sgutil::TIRStream<char>> stream(copy);
  CopyAreaTo(*copy, area);
  // Writing left the copy's position at its end; readers expect to start at the first byte.
  copy->SeekToBegin();
  return stream;
}

// An area of 70000 bytes goes out as 65536 and 4464. An empty area gives an empty buffer and the
// loop does not run. If a read fails partway, the pieces already written stay in the destination.
template <class Interface>
void TDocumentStream<Interface>::CopyAreaTo(sgutil::TIWStream<char>& destination, uint32_t area) {
  CheckAreaNumber(area);
  std::vector<char> piece(std::min(m_areas[area].GetLength(), kCopyPieceSize));
  for (uint32_t offset = 0; offset < m_areas[area].GetLength();) {
    const auto count = static_cast<uint32_t>(
        std::min<std::size_t>(m_areas[area].GetLength() - offset, piece.size()));
    if (ReadArea(piece.data(), count, offset, area) != count) {
      SG_THROW(sgutil::CUnexpectedEndOfDataException);
    }
    destination.Write(piece.data(), count);
    offset += count;
  }
}

// Clips to the area: in one of 10 bytes, asking for 5 at offset 8 returns 2, and offset 10 returns
// 0, while offset 11 throws. The text position is untouched, but the storage's own position moves.
template <class Interface>
uint32_t TDocumentStream<Interface>::ReadArea(void* buffer, uint32_t byteCount, uint32_t offset,
                                              uint32_t area) {
  CheckAreaNumber(area);
  const CAreaInformation& information = m_areas[area];
  if (offset > information.GetLength()) SG_THROW(sgutil::CStreamSeekOutOfBoundsException);
  SeekTo(m_storage, uint64_t{information.GetOffset()} + offset);
  return m_storage.Read(buffer, std::min(byteCount, information.GetLength() - offset));
}

// The member definitions are in this source file, so other code links against this instantiation,
// which the header declares extern. Using the template with another interface needs a line like
// this one for it.
template class TDocumentStream<IDocumentStream>;

}  // namespace fenk
