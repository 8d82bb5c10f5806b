#pragma once
// Function-object bases that callers derive local callbacks from.

namespace sgutil {

// A callback over one argument; derived classes implement the call.
template <class Argument, class Result>
class unary_local_function {
 public:
  using argument_type = Argument;
  using result_type = Result;

  virtual ~unary_local_function() = default;
  virtual Result operator()(Argument argument) const = 0;
};

}  // namespace sgutil
