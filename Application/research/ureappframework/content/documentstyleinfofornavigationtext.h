#pragma once
// CDocumentStyleInfoForNavigationText: the library theme's styles as the
// generated navigation pages (the multimedia list) show them: tighter than
// the theme's reading styles. With the navigation flag, style 36 gets
// Value28 144 and Value24 50, and every other style but style 1 gets
// Value28 and Value22 0 and half its Value20 (truncated toward zero);
// without the flag, and for style 1, the styles are the adapter's. Every
// style handed out is a copy; a value is written only when it differs.

#include "fenkapputil/documentstyleinfoadapter.h"

namespace ureappframework {

class CDocumentStyleInfoForNavigationText : public fenkapputil::CDocumentStyleInfoAdapter {
 public:
  CDocumentStyleInfoForNavigationText(const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& adaptee,
                                      bool navigationText)
      : CDocumentStyleInfoAdapter(adaptee), m_navigationText(navigationText) {}

  fenk::CDocumentStyle GetStyle(int32_t number) override;

 private:
  bool m_navigationText;
};

}  // namespace ureappframework
