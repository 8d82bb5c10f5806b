#pragma once
// ISearchStrategy: evaluates a parsed query over a library into a result
// set, and makes the query parser for a library. A strategy is used by one
// thread; the library, its index and the callback are borrowed for the
// call. The publication source, when given, stands in for the library where
// publications, documents and document indexes are fetched.

#include "sgutil/core/mngpointer.h"

namespace ure {

struct CSearchSettings;
class IConditionClauseParser;
class IDataFilter;
class ILibrary;
class ILibraryIndex;
class IPublicationCollectionObjectsProvider;
class IResultSet;
class ISearchCancelledCallback;

class ISearchStrategy {
 public:
  virtual ~ISearchStrategy() = default;

  // False when the callback reported a cancellation.
  virtual bool Search(const CSearchSettings& settings, ILibrary& library, ILibraryIndex& index,
                      ISearchCancelledCallback* callback, IDataFilter& filter,
                      sgutil::TMngPointer<IResultSet>& result,
                      IPublicationCollectionObjectsProvider* source) = 0;
  // As above, without a filter.
  virtual bool Search(const CSearchSettings& settings, ILibrary& library, ILibraryIndex& index,
                      ISearchCancelledCallback* callback, sgutil::TMngPointer<IResultSet>& result,
                      IPublicationCollectionObjectsProvider* source) = 0;
  // The parser for queries over the library, owned by the strategy.
  virtual IConditionClauseParser& GetConditionClauseParser(ILibrary& library,
                                                           ILibraryIndex& index) = 0;
};

}  // namespace ure
