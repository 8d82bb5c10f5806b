#pragma once
// CAccessibleDocumentInput: the editor input that the document open handler
// adds, in accessible mode, to the input of a document opened from a
// reference, so that the editor starts reading at the target: a range and a
// prelude spoken first. It stands for no content of its own: it never
// exists, and every accessible document input equals every other.

#include <cstdint>
#include <string>

#include "appframework/parts/ieditorinput.h"

namespace ureappframework::accessibility {

class IAccessibleDocumentInput {
 public:
  virtual ~IAccessibleDocumentInput() = default;
  virtual int32_t GetStartPosition() = 0;
  virtual int32_t GetEndPosition() = 0;
  virtual std::u16string GetPreludeText() = 0;
};

class CAccessibleDocumentInput : public appframework::IEditorInput,
                                 public IAccessibleDocumentInput {
 public:
  CAccessibleDocumentInput(int32_t start, int32_t end, const std::u16string& prelude)
      : m_start(start), m_end(end), m_prelude(prelude) {}

  bool Exists() override { return false; }
  bool Equals(appframework::IEditorInput* other) override;
  std::u16string GetName() override { return {}; }
  std::u16string GetToolTipText() override { return {}; }
  // Itself as CAccessibleDocumentInput and appframework::IEditorInput, its
  // IAccessibleDocumentInput part, null for anything else.
  void* GetAdapter(const std::type_info& type) override;

  int32_t GetStartPosition() override { return m_start; }
  int32_t GetEndPosition() override { return m_end; }
  std::u16string GetPreludeText() override { return m_prelude; }

 private:
  int32_t m_start;
  int32_t m_end;
  std::u16string m_prelude;
};

}  // namespace ureappframework::accessibility
