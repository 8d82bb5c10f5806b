#pragma once
// IQueryCondition: a parsed query that the search strategy evaluates. Its
// operations come with the query parser.

namespace ure {

class IQueryCondition {
 public:
  virtual ~IQueryCondition() = default;
};

}  // namespace ure
