#pragma once
// IViewLayout: four flags that a view's presentable part and a view's
// placeholder carry; the stacks read the closeable one.

namespace appframework {

class IViewLayout {
 public:
  virtual ~IViewLayout() = default;
  virtual bool GetFirstFlag() = 0;
  virtual bool IsCloseable() = 0;
  virtual bool GetThirdFlag() = 0;
  virtual bool GetFourthFlag() = 0;
  virtual void SetCloseable(bool closeable) = 0;
  virtual void SetThirdFlag(bool value) = 0;
};

}  // namespace appframework
