#pragma once
// CForwardingDocumentStyleInfo: the base of the style informations that
// wrap another one (fenkbase/styles/adjustabledocumentstyleinfo.h,
// fenkbase/styles/autojustifyingstyleinfo.h): every operation is passed on
// unchanged to the wrapped style information, which is shared.

#include <cstdint>

#include "fenkbase/styles/styleimpl.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

// Passes every operation on to the wrapped style information.
class CForwardingDocumentStyleInfo : public IDocumentStyleInfo {
 public:
  explicit CForwardingDocumentStyleInfo(const sgutil::TMngPointer<IDocumentStyleInfo>& styleInfo)
      : m_styleInfo(styleInfo) {}

  bool HasStyle(int32_t number) override { return m_styleInfo->HasStyle(number); }
  CDocumentStyle GetStyle(int32_t number) override { return m_styleInfo->GetStyle(number); }
  TStyleIterator<CDocumentStyle> FindStyle(int32_t number) override {
    return m_styleInfo->FindStyle(number);
  }
  TStyleIterator<CDocumentStyle> BeginStyles() override { return m_styleInfo->BeginStyles(); }
  TStyleIterator<CDocumentStyle> EndStyles() override { return m_styleInfo->EndStyles(); }
  void SetStyle(int32_t number, const CDocumentStyle& style) override {
    m_styleInfo->SetStyle(number, style);
  }
  uint32_t GetStyleCount() override { return m_styleInfo->GetStyleCount(); }
  void RemoveStyle(int32_t number) override { m_styleInfo->RemoveStyle(number); }

 protected:
  // A copy of the wrapped style, with a record of its own.
  CDocumentStyle GetStyleCopy(int32_t number) {
    const CDocumentStyle shared = m_styleInfo->GetStyle(number);
    return CDocumentStyle(shared);
  }

 private:
  sgutil::TMngPointer<IDocumentStyleInfo> m_styleInfo;
};

}  // namespace fenk
