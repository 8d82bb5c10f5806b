#pragma once
// IResultSet: the rows a search found, read through a cursor. Its
// operations come with the result sets.

namespace ure {

class IResultSet {
 public:
  virtual ~IResultSet() = default;
};

}  // namespace ure
