#pragma once
// The document as a browser shows it: a document with the range it shows,
// and the model behind a view with the text adornments (coloured ranges)
// laid over it.

#include <cstdint>
#include <vector>

#include "fenkbase/document/document.h"
#include "sggui/color.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class IBrowserDocument : public IDocument {
 public:
  // The shown range, byte positions.
  virtual uint32_t GetRangeStart() = 0;
  virtual uint32_t GetRangeEnd() = 0;
};

struct STextAdornment {
  uint32_t start = 0;
  uint32_t end = 0;
  sggui::CColorPair colors;
};

class IBrowserModel {
 public:
  virtual ~IBrowserModel() = default;
  virtual IBrowserDocument* GetBrowserDocument() = 0;
  // The adornments that touch the range (start position, length in bytes).
  virtual void GetTextAdornmentsIn(uint32_t start, uint32_t length, std::vector<STextAdornment>& out) = 0;
};

// A model over a document, with the adornments added to it.
class CBrowserModel : public IBrowserModel {
 public:
  explicit CBrowserModel(const sgutil::TMngPointer<IBrowserDocument>& document) : m_document(document) {}
  IBrowserDocument* GetBrowserDocument() override { return m_document.Get(); }
  void GetTextAdornmentsIn(uint32_t start, uint32_t length, std::vector<STextAdornment>& out) override;
  void AddTextAdornment(const STextAdornment& adornment) { m_adornments.push_back(adornment); }

 private:
  sgutil::TMngPointer<IBrowserDocument> m_document;
  std::vector<STextAdornment> m_adornments;
};

// A model that shows its wrapped model's document without any adornment:
// what a screen view uses while adornments are switched off.
class CAdornmentDisabledBrowserModelAdapter : public IBrowserModel {
 public:
  explicit CAdornmentDisabledBrowserModelAdapter(const sgutil::TMngPointer<IBrowserModel>& model) : m_model(model) {}
  IBrowserDocument* GetBrowserDocument() override { return m_model.Get() != nullptr ? m_model->GetBrowserDocument() : nullptr; }
  void GetTextAdornmentsIn(uint32_t, uint32_t, std::vector<STextAdornment>&) override {}

 private:
  sgutil::TMngPointer<IBrowserModel> m_model;
};

}  // namespace fenk
