#pragma once
// CAutojustifyingStyleInfo: hands out the styles of another style
// information with one justification value replaced by 1, for text laid
// out in several columns, without touching them: GetStyle hands out a copy
// with a record of its own. It supports no iteration: FindStyle,
// BeginStyles and EndStyles throw sgutil::CNotSupportedException; the
// other operations are passed on unchanged. The wrapped style information
// is shared. Used by one thread at a time.

#include <cstdint>

#include "fenkbase/styles/forwardingdocumentstyleinfo.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class CAutojustifyingStyleInfo : public CForwardingDocumentStyleInfo {
 public:
  // The value replaced is 2, or 3 with the flag.
  CAutojustifyingStyleInfo(const sgutil::TMngPointer<IDocumentStyleInfo>& styleInfo, bool flag)
      : CForwardingDocumentStyleInfo(styleInfo), m_flag(flag) {}

  // The wrapped style with each justification value (Value30, Value32) that
  // equals the replaced value set to 1.
  CDocumentStyle GetStyle(int32_t number) override;
  TStyleIterator<CDocumentStyle> FindStyle(int32_t number) override;
  TStyleIterator<CDocumentStyle> BeginStyles() override;
  TStyleIterator<CDocumentStyle> EndStyles() override;

 private:
  bool m_flag;
};

}  // namespace fenk
