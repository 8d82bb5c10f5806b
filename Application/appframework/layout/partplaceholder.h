#pragma once
// CPartPlaceholder: marks where a view with a given id goes while the view
// is not shown. A view stack keeps it and is its container; it has no
// window, is never visible and ignores placing.

#include <cstdint>
#include <string>

#include "appframework/layout/layoutpart.h"
#include "appframework/layout/viewlayout.h"

namespace appframework::internal {

class CPartPlaceholder : public CLayoutPart {
 public:
  // The view layout is made with the flags (true, true, true, false). The
  // ratio is kept as given.
  CPartPlaceholder(const std::u16string& id, int32_t relationship, float ratio,
                   const std::u16string& referenceId);

  void CreateControl() override {}
  void SetVisible(bool) override {}
  bool IsVisible() override { return false; }
  void AttachChildren() override {}
  void DetachChildren() override {}
  void SetBounds(const sggui::CRect&) override {}

  virtual std::u16string GetId() { return m_id; }
  virtual float GetRatio() { return m_ratio; }
  virtual int32_t GetRelationship() { return m_relationship; }
  virtual std::u16string GetReferenceId() { return m_referenceId; }
  sgutil::TMngPointer<CViewLayout> GetViewLayout() const { return m_viewLayout; }

 private:
  std::u16string m_id;
  int32_t m_relationship;
  float m_ratio;
  std::u16string m_referenceId;
  sgutil::TMngPointer<CViewLayout> m_viewLayout;
};

}  // namespace appframework::internal
