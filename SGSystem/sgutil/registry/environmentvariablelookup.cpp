/*
 * Looks macro names up in the process environment through platform::GetEnvironmentVariable at each
 * call, keeping no copy, and gives unset and empty variables the same answers.
 */
#include "sgutil/registry/environmentvariablelookup.h"

#include "platform/processes/environment.h"

namespace sgutil {

std::u16string CEnvironmentVariableLookup::GetValue(const std::u16string& name) {
  return platform::GetEnvironmentVariable(name).value_or(std::u16string());
}

bool CEnvironmentVariableLookup::IsDefined(const std::u16string& name) {
  const auto value = platform::GetEnvironmentVariable(name);
  return value.has_value() && !value->empty();
}

}  // namespace sgutil
