#pragma once
// IDataFilter: a filter over result data. Its operations come with the
// result sets.

namespace ure {

class IDataFilter {
 public:
  virtual ~IDataFilter() = default;
};

}  // namespace ure
