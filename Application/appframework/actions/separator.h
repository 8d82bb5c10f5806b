#pragma once
// CSeparator: a visible separator line; one with a name also marks a group.

#include <string>

#include "appframework/actions/groupmarker.h"

namespace appframework {

class CSeparator : public CAbstractGroupMarker {
 public:
  CSeparator() = default;
  explicit CSeparator(const std::u16string& groupName) : CAbstractGroupMarker(groupName) {}

  bool IsSeparator() const override { return true; }
  // Adds a separator entry unless hidden, and records it.
  void Fill(platform::MenuHandle menu, int32_t position) override;
  using CAbstractGroupMarker::Fill;
};

}  // namespace appframework
