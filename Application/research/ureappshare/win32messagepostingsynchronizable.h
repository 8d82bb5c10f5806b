#pragma once
// CWin32MessagePostingSynchronizable: a window that publishes or listens for
// synchronization events. Window handles name windows of one process only,
// so the user's instances name a window by its listener token: the process
// id in the high 22 bits and the window's ordinal in its process in the low
// 10. The process that owns the window turns the token back into it.

#include <cstdint>

#include "platform/windows/message.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/synchronization/isynchronizable.h"

namespace ureappshare {

class CWin32MessagePostingSynchronizable : public ureapputil::ISynchronizable {
 public:
  // A window of this process, kNoWindow for none (token 0). Throws
  // sgutil::CTooManyListenersException when 1024 live windows of this
  // process already hold a token.
  explicit CWin32MessagePostingSynchronizable(platform::WindowHandle window);
  // The window that a token from the shared block or from a message names;
  // 0 for none.
  static sgutil::TMngPointer<CWin32MessagePostingSynchronizable> FromToken(uint32_t token);

  // The window when it is one of this process and still exists, else
  // kNoWindow.
  platform::WindowHandle GetWindow() const;
  uint32_t GetToken() const { return m_token; }

 private:
  struct SFromToken {};
  CWin32MessagePostingSynchronizable(SFromToken, uint32_t token) : m_token(token) {}

  uint32_t m_token = 0;
};

}  // namespace ureappshare
