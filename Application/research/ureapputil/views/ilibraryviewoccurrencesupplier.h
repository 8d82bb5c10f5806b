#pragma once
// ILibraryViewOccurrenceSupplier: the rows of a library view that hold
// hits of one word search, each with its hit count. The search is
// evaluated once over the whole library and counted per view item; only
// items with hits are rows; inside a publication the rows are its
// documents with hits, and a document row yields the text ranges of its
// single hits. Everything ILibraryViewSupplier says of levels, rows,
// marks and moves holds over these rows. One thread (the user-interface
// thread).

#include <cstdint>

#include "sgutil/core/mngpointer.h"
#include "ureapputil/views/ilibraryviewsupplier.h"

namespace ure {
class IDataFilter;
class IQueryCondition;
class ISearchCancelledCallback;
class ISearchStrategy;
}  // namespace ure

namespace ureapputil {

class ILibraryViewOccurrenceSupplier : public ILibraryViewSupplier {
 public:
  // As RunSearch, within the restriction, which stays for later searches
  // until the next restricted search replaces it.
  virtual bool RunRestrictedSearch(sgutil::TMngPointer<ure::ISearchStrategy> strategy,
                                   int32_t scope, sgutil::TMngPointer<ure::IQueryCondition> query,
                                   sgutil::TMngPointer<ure::ISearchCancelledCallback> callback,
                                   sgutil::TMngPointer<ure::IDataFilter> restriction) = 0;
  // Evaluates the query over the library (scope: 1 document, 3 paragraph,
  // 4 sentence), counts every item of the view and goes to the top level;
  // true when there is at least one hit. A cancelled or failed search
  // answers false with a total of 0. callback may be empty.
  virtual bool RunSearch(sgutil::TMngPointer<ure::ISearchStrategy> strategy, int32_t scope,
                         sgutil::TMngPointer<ure::IQueryCondition> query,
                         sgutil::TMngPointer<ure::ISearchCancelledCallback> callback) = 0;
  virtual bool HasSearch() = 0;
  virtual int32_t GetTotalOccurrenceCount() = 0;
  // width: the number of decimal digits of the total; true when the total
  // is not 0.
  virtual bool GetTotalCountWidth(int32_t& width) = 0;
  // True when the row has hits.
  virtual bool GetRowOccurrenceCount(int32_t row, int32_t& count) = 0;
  // The text range of the row document's hit k; false when there is none.
  virtual bool GetOccurrence(int32_t row, int32_t hit, int32_t& start, int32_t& end) = 0;
};

}  // namespace ureapputil
