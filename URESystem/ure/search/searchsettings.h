#pragma once
// CSearchSettings: what a search is asked to do: which result set to build,
// over which scope, how many rows at most, the parsed query, and the
// publication and document it is limited to (-1 for none). A copy shares the
// query condition.

#include <cstdint>

#include "sgutil/core/mngpointer.h"
#include "ure/search/iquerycondition.h"

namespace ure {

struct CSearchSettings {
  int32_t resultKind = 2;
  int32_t option = 0;
  int32_t scope = 1;
  // 0xFFFF: every row.
  int32_t limit = 0xFFFF;
  sgutil::TMngPointer<IQueryCondition> condition;
  int32_t publication = -1;
  int32_t document = -1;
};

}  // namespace ure
