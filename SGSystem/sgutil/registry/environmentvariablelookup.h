#pragma once
// CEnvironmentVariableLookup: macro names as the process's environment
// variables (names compared as Windows compares them, see
// platform/processes/environment.h). A variable set to an empty value counts as not
// defined.

#include "sgutil/core/macroutil.h"

namespace sgutil {

class CEnvironmentVariableLookup : public IMacroLookup {
 public:
  // The variable's value; empty when it is not set.
  std::u16string GetValue(const std::u16string& name) override;
  bool IsDefined(const std::u16string& name) override;
};

}  // namespace sgutil
