#pragma once
// The top of the preference tree, "/": no values of its own; its children are
// the scope roots, made on first use by the scope registered for the name.
// And the scope that makes memory scope roots ("default", "project").

#include "appframework/preferences/preferencenode.h"

namespace appframework::internal {

class CRootPreferences : public CPreferenceNode {
 public:
  CRootPreferences();

  std::u16string AbsolutePath() override { return u"/"; }
  std::vector<std::u16string> ChildrenNames() override;
  void Clear() override {}
  void Flush() override {}
  std::vector<std::u16string> Keys() override { return {}; }
  std::u16string Name() override { return {}; }
  // Throws sgutil::CException when removed, CIllegalStateException for a
  // scope name without a registered scope.
  IEclipsePreferences* Node(const std::u16string& path) override;
  // Makes the scope root of the first segment.
  bool NodeExists(const std::u16string& path) override;
  void RemoveNode() override;
  void Sync() override;

 protected:
  TPreferenceValue ReadLocal(const std::u16string&, EPreferenceType,
                             const TPreferenceValue& defaultValue) override {
    return defaultValue;
  }
  void WriteLocal(const std::u16string&, EPreferenceType, const TPreferenceValue&) override {}
  void RemoveLocal(const std::u16string&) override {}

 private:
  // The scope root of the first segment, and the rest of the path after it.
  // A name without a registered scope throws CIllegalStateException, or
  // answers null when mayBeUnknown is set.
  IEclipsePreferences* ScopeRoot(const std::u16string& path, std::u16string& rest,
                                 bool mayBeUnknown = false);

  bool m_exists = true;
};

class CDefaultPreferences : public IScope {
 public:
  sgutil::TMngPointer<IEclipsePreferences> CreateNode(IEclipsePreferences* parent,
                                                      const std::u16string& name) override;
};

}  // namespace appframework::internal
