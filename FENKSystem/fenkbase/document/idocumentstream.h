#pragma once
// The document stream interfaces. A FENK document is read and edited
// through them: its text as a byte stream (positions 0 to the text length,
// FENK codes of 2 bytes each), its language and level, and the objects
// that interpret its areas. fenkbase/document/documentstream.h implements them over
// a stored document.
//
// IRDocumentStream is the read-only view: the text's read side and the
// getters. IDocumentStream adds the text's write side and the document
// setters. The area objects the getters return are owned by the stream,
// made on first request and kept until the stream is destroyed. A stream
// is used by one thread at a time.

#include <cstdint>

#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istream.h"

namespace fenk {

class IDocumentAutomarkup;
class IDocumentEHistory;
class IDocumentEParagraph;
class IDocumentModificationTable;
class IDocumentStringData;
class IPageLayoutStyleInfo;

class IRDocumentStream : public virtual sgutil::TIRStream<char> {
 public:
  // The 16-bit value at the start of area 34; 0 when the area holds less.
  virtual uint16_t GetLanguage() = 0;
  // The header's level; 0 for a stream without header.
  virtual int32_t GetLevel() = 0;
  // The paragraph tables of areas 0 and 3.
  virtual IDocumentEParagraph& GetParagraphsOfArea0() = 0;
  virtual IDocumentEParagraph& GetParagraphsOfArea3() = 0;
  virtual IDocumentEHistory& GetEditHistory() = 0;
  virtual IDocumentStringData& GetStringData() = 0;
  virtual IDocumentAutomarkup& GetAutomarkup() = 0;
  virtual IDocumentModificationTable& GetModificationTable() = 0;
};

class IDocumentStream : public virtual sgutil::TIStream<char>, public virtual IRDocumentStream {
 public:
  // Stores the language in area 34, in place when the area holds exactly
  // 2 bytes, else by replacing the area.
  virtual void SetLanguage(uint16_t language) = 0;
  // Brings the document to the program's level: unless its header already
  // says level 90, the level becomes 90 and every area but 9, 34 and 36
  // loses its data (the text stays). Returns true.
  virtual bool Reduce() = 0;
  // Sets the header's level; nothing for a stream without header.
  virtual void SetLevel(int32_t level) = 0;
  // The page layout (areas 16 to 18), made on first request and shared.
  // When the stream is destroyed it saves the page layout if modified; from
  // then on the page layout no longer reaches the document.
  virtual sgutil::TMngPointer<IPageLayoutStyleInfo> GetPageLayoutStyleInfo() = 0;
};

}  // namespace fenk
