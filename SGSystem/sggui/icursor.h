#pragma once
// ICursor: a mouse cursor shown over a window.

namespace sggui {

class ICursor {
 public:
  virtual ~ICursor() = default;
  // Gives the platform cursor back when the object owns it.
  virtual void Release() = 0;

 protected:
  ICursor() = default;
};

}  // namespace sggui
