#pragma once
// TICharacterDataSource<String>: the read-only view of one text over which
// conversions between FENK codes and Unicode run, and which the data
// transforms of a conversion look at. Positions are unit indexes from 0; a
// unit is one element of String (a FENK code, a Unicode code unit).
//
// The view knows where its characters begin and end and which language is
// in effect at a position. A source is made by the conversion for the
// length of one call and used by one thread.

#include <cstdint>

namespace fenk {

template <class String>
class TICharacterDataSource {
 public:
  using Unit = typename String::value_type;

  virtual ~TICharacterDataSource() = default;
  virtual uint32_t GetLength() = 0;
  // The unit at an index below GetLength().
  virtual Unit GetAt(uint32_t index) = 0;
  // Copies the units from start up to start + count, or to the end when it
  // comes first; true when start + count is not beyond the end.
  virtual bool Read(Unit* buffer, uint32_t start, uint32_t count) = 0;
  // The nearest character boundary from the index, forward or backward.
  virtual uint32_t FindCharacterBoundary(uint32_t index, bool forward) = 0;
  // The number of units of the character that starts at the index.
  virtual uint32_t GetCharacterLength(uint32_t index) = 0;
  // The FENK language index in effect at the index.
  virtual uint16_t GetLanguage(uint32_t index) = 0;
  // False when the language is fixed, true when it follows the text.
  virtual bool IsLanguageTracking() = 0;
  // The text as one run of GetLength() units in memory when the source
  // holds it so, for readers that search it at once; null otherwise.
  virtual const Unit* GetUnits() { return nullptr; }
};

}  // namespace fenk
