#pragma once
// IDocumentAreaManager: the side data of a FENK document, areas 0 to 48, as
// the document stream keeps them (fenkbase/document/documentstream.h). Every
// operation takes an area number; a number outside 0 to 48 throws
// CDocumentAreaNoSuchAreaException. Area data is read from and written into
// the document in place; a replacement moves whatever follows the area and
// is recorded for the stream's next flush, which rewrites the area's length.
//
// The area objects (paragraph tables, edit history, string data, rulers)
// reach their area only through this interface. Used by one thread at a
// time.

#include <cstdint>

#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istream.h"

namespace fenk {

// Areas 0 to 48 hold side data; area 49 is the text.
inline constexpr uint32_t kDocumentAreaCount = 50;
inline constexpr uint32_t kDocumentTextArea = 49;

// The areas with a known use.
inline constexpr uint32_t kParagraphTableArea = 0;
inline constexpr uint32_t kSecondParagraphTableArea = 3;
inline constexpr uint32_t kEditHistoryArea = 9;
inline constexpr uint32_t kRulersArea = 10;
inline constexpr uint32_t kEditorStylesArea = 11;
inline constexpr uint32_t kEditorStyleExtensionArea = 13;
inline constexpr uint32_t kStringDataArea = 26;
inline constexpr uint32_t kAutomarkupArea = 27;
inline constexpr uint32_t kLanguageArea = 34;

// The largest byte length that the areas with a 16-bit size of their own
// (1, 3, 4, 7, 9-21, 31, 34 and 35) can be given.
inline constexpr uint32_t kLimitedAreaMaxLength = 0xFFF8;

// An area number outside 0 to 48.
SG_DECLARE_EXCEPTION(CDocumentAreaNoSuchAreaException, sgutil::CLogicException);
// An odd byte length, or a limited area longer than kLimitedAreaMaxLength.
SG_DECLARE_EXCEPTION(CDocumentAreaLengthException, sgutil::CLogicException);

class IDocumentAreaManager {
 public:
  virtual ~IDocumentAreaManager() = default;

  // Replaces the area's data with byteCount bytes read from source at
  // sourcePosition. Throws CDocumentAreaLengthException for an odd count or
  // a limited area above kLimitedAreaMaxLength, and
  // sgutil::CUnexpectedEndOfDataException when the source holds fewer
  // bytes; in both cases nothing changes.
  virtual void ReplaceArea(sgutil::TIRStream<char>& source, uint32_t sourcePosition,
                           uint32_t byteCount, uint32_t area) = 0;
  // The same with the whole source.
  virtual void ReplaceArea(sgutil::TIRStream<char>& source, uint32_t area) = 0;
  // The area's length in bytes.
  virtual uint32_t GetAreaLength(uint32_t area) = 0;
  // A new memory stream holding a copy of the area data (empty for an empty
  // area); later changes to either side do not reach the other.
  virtual sgutil::TMngPointer<sgutil::TIRStream<char>> GetAreaStream(uint32_t area) = 0;
  // Writes the area data into the destination at its position.
  virtual void CopyAreaTo(sgutil::TIWStream<char>& destination, uint32_t area) = 0;
  // Reads min(byteCount, length - offset) bytes from offset bytes into the
  // area and returns their number. An offset past the area's end throws
  // sgutil::CStreamSeekOutOfBoundsException.
  virtual uint32_t ReadArea(void* buffer, uint32_t byteCount, uint32_t offset, uint32_t area) = 0;
};

// Throws as ReplaceArea does when byteCount bytes cannot replace the area's
// data: a bad area number, an odd count, or a limited area's limit passed.
void CheckAreaReplacement(uint32_t area, uint32_t byteCount);
// Throws CDocumentAreaNoSuchAreaException unless the area is one of 0 to 48.
void CheckAreaNumber(uint32_t area);

}  // namespace fenk
