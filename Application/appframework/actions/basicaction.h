#pragma once
// CBasicAction: an action that carries a number; its id and command id are
// "basicAction" followed by the number ("basicAction7", "basicAction-3").

#include <cstdint>
#include <string>

#include "appframework/actions/action.h"

namespace appframework::ext {

class CBasicAction : public CAction {
 public:
  CBasicAction(const std::u16string& text, const sgutil::TMngPointer<CImageDescriptor>& image,
               int32_t number);
  virtual int32_t GetNumber() const { return m_number; }

 private:
  int32_t m_number;
};

}  // namespace appframework::ext
