#pragma once
// Structural items that divide a contribution list. An abstract group
// marker's id is its group name; it marks a group when the name is not
// empty. CGroupMarker is an invisible named position.

#include <string>

#include "appframework/actions/contributionitem.h"

namespace appframework {

class CAbstractGroupMarker : public CContributionItem {
 public:
  CAbstractGroupMarker() = default;
  explicit CAbstractGroupMarker(const std::u16string& groupName) : CContributionItem(groupName) {}

  bool IsGroupMarker() const override { return !GetId().empty(); }
  virtual std::u16string GetGroupName() const { return GetId(); }
};

class CGroupMarker : public CAbstractGroupMarker {
 public:
  explicit CGroupMarker(const std::u16string& groupName) : CAbstractGroupMarker(groupName) {}
  // Never shown, whatever SetVisible says.
  bool IsVisible() const override { return false; }
};

}  // namespace appframework
