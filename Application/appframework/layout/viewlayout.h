#pragma once
// CViewLayout: the four flags that a view's presentable part and a view's
// placeholder carry; the stacks read the closeable one.

#include "appframework/perspectives/iviewlayout.h"

namespace appframework::internal {

class CViewLayout : public IViewLayout {
 public:
  CViewLayout(bool firstFlag, bool closeable, bool thirdFlag, bool fourthFlag)
      : m_firstFlag(firstFlag),
        m_closeable(closeable),
        m_thirdFlag(thirdFlag),
        m_fourthFlag(fourthFlag) {}

  bool GetFirstFlag() override { return m_firstFlag; }
  bool IsCloseable() override { return m_closeable; }
  bool GetThirdFlag() override { return m_thirdFlag; }
  bool GetFourthFlag() override { return m_fourthFlag; }
  void SetCloseable(bool closeable) override { m_closeable = closeable; }
  void SetThirdFlag(bool value) override { m_thirdFlag = value; }

 private:
  bool m_firstFlag;
  bool m_closeable;
  bool m_thirdFlag;
  bool m_fourthFlag;
};

}  // namespace appframework::internal
