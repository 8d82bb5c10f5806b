#pragma once
// IMostOccurrenceSupplier: the ranked hits of a search as the
// most-occurrence list reads them, row by row; the research area view
// implements it. The meaning of a row's values belongs to the
// implementation. One thread (the user-interface thread).

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace ureapputil {

class IMostOccurrenceSupplier {
 public:
  virtual ~IMostOccurrenceSupplier() = default;

  virtual void Reset() = 0;
  virtual int32_t GetRowCount() = 0;
  // Six values and three texts of the row; `option` is the caller's.
  virtual void GetRow(int32_t row, int32_t& value1, int32_t& value2, int32_t& value3, int32_t& value4,
                      int32_t& value5, int32_t& value6, fenk::CFENKString& text1, fenk::CFENKString& text2,
                      fenk::CFENKString& text3, int32_t option) = 0;
  // The row's first three result columns.
  virtual void GetRowValues(int32_t row, int32_t& value1, int32_t& value2, int32_t& value3) = 0;
  // The start and end of an occurrence in the document the two values
  // select; false when the index is beyond the document's occurrences.
  virtual bool GetOccurrence(int32_t first, int32_t second, int32_t occurrence, int32_t& start,
                             int32_t& end) = 0;
  // Reserved hooks.
  virtual void ReservedWithArgument(int32_t argument) = 0;
  virtual void Reserved() {}
};

}  // namespace ureapputil
