#pragma once
// Style information that shows a document with the user's text settings:
// CDocumentStyleInfoAdapter hands out the wrapped object's styles rescaled
// to a chosen text size, with a chosen font-to-script map and text colour;
// CDocumentStyleInfoForPrint turns white or uncoloured text black. Every
// operation but GetStyle goes straight to the wrapped object. Setters take
// effect for styles fetched afterwards.

#include <cstdint>
#include <vector>

#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/styles/styleimpl.h"
#include "sggui/color.h"
#include "sgutil/core/mngpointer.h"

namespace fenkapputil {

// Passes every operation but GetStyle to the wrapped style information.
class CForwardingDocumentStyleInfo : public fenk::IDocumentStyleInfo {
 public:
  bool HasStyle(int32_t number) override;
  fenk::TStyleIterator<fenk::CDocumentStyle> FindStyle(int32_t number) override;
  fenk::TStyleIterator<fenk::CDocumentStyle> BeginStyles() override;
  fenk::TStyleIterator<fenk::CDocumentStyle> EndStyles() override;
  void SetStyle(int32_t number, const fenk::CDocumentStyle& style) override;
  uint32_t GetStyleCount() override;
  void RemoveStyle(int32_t number) override;

 protected:
  explicit CForwardingDocumentStyleInfo(
      const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& wrapped)
      : m_wrapped(wrapped) {}
  fenk::IDocumentStyleInfo& Wrapped() { return *m_wrapped; }

 private:
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_wrapped;
};

class CDocumentStyleInfoAdapter : public CForwardingDocumentStyleInfo {
 public:
  // Target size 120.5, a new default font-to-script map, document sizes
  // rescaled, no colour set (the system's window-text colour is used).
  explicit CDocumentStyleInfoAdapter(const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& adaptee);

  // A style the adaptee lacks is a default one of the target size. One it
  // has is scaled to the target size (lengths by the same ratio, truncated)
  // unless the document's sizes are kept; black or no colour becomes the
  // text colour; the adapter's map replaces the style's.
  fenk::CDocumentStyle GetStyle(int32_t number) override;

  virtual void SetFontScriptMap(const sgutil::TMngPointer<fenk::CFontScriptMap>& map);
  // points / 72 * 723: 12 points give 120.5.
  virtual void SetTextSizeInPoints(uint32_t points);
  virtual void SetTextSize(uint32_t units);
  virtual double GetTextSize();
  virtual void SetTextColor(const sggui::CColor& colour);
  // Back to the system's window-text colour; the stored colour stays.
  virtual void ResetTextColor();
  virtual sggui::CColor GetTextColor();
  virtual void SetKeepDocumentSizes(bool keep);

 private:
  double m_textSize = 120.5;
  sgutil::TMngPointer<fenk::CFontScriptMap> m_fontScriptMap;
  bool m_keepDocumentSizes = false;
  sggui::CColor m_textColour;
  bool m_colourSet = false;
};

class CDocumentStyleInfoForPrint : public CForwardingDocumentStyleInfo {
 public:
  explicit CDocumentStyleInfoForPrint(const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styles);

  // The wrapped style with white or no colour turned black; a style the
  // wrapped object lacks is a black default of size 100.
  fenk::CDocumentStyle GetStyle(int32_t number) override;
  virtual void Refresh() {}
};

}  // namespace fenkapputil
