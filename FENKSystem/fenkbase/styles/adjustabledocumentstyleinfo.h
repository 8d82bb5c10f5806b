#pragma once
// CAdjustableDocumentStyleInfo: hands out the styles of another style
// information changed by a list of adjustments
// (fenkbase/styles/idocumentstyleadjustment.h), such as a font scaling for
// printing, without touching them: GetStyle hands out a copy with a record
// of its own, adjusted by every adjustment in list order. The other
// operations are passed on unchanged; styles reached through iterators are
// not adjusted. The wrapped style information is shared. Used by one
// thread at a time.

#include <cstdint>
#include <vector>

#include "fenkbase/styles/forwardingdocumentstyleinfo.h"
#include "fenkbase/styles/idocumentstyleadjustment.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class CAdjustableDocumentStyleInfo : public CForwardingDocumentStyleInfo {
 public:
  CAdjustableDocumentStyleInfo(
      const sgutil::TMngPointer<IDocumentStyleInfo>& styleInfo,
      const std::vector<sgutil::TMngPointer<IDocumentStyleAdjustment>>& adjustments)
      : CForwardingDocumentStyleInfo(styleInfo), m_adjustments(adjustments) {}

  // The wrapped style, adjusted by every adjustment in list order.
  CDocumentStyle GetStyle(int32_t number) override;

 private:
  std::vector<sgutil::TMngPointer<IDocumentStyleAdjustment>> m_adjustments;
};

}  // namespace fenk
