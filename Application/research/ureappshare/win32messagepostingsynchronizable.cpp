/*
 * Ties a window to its listener token: the constructor stores the token, and GetWindow looks the
 * window up again on each call instead of keeping the handle.
 */
#include "ureappshare/win32messagepostingsynchronizable.h"

#include "ureappshare/internal/listenertokens.h"

namespace ureappshare {

CWin32MessagePostingSynchronizable::CWin32MessagePostingSynchronizable(
    platform::WindowHandle window)
    : m_token(internal::TokenOfWindow(window)) {}

sgutil::TMngPointer<CWin32MessagePostingSynchronizable>
CWin32MessagePostingSynchronizable::FromToken(uint32_t token) {
  // SFromToken selects the private constructor, which stores the token without looking up a
  // window.
  return sgutil::TMngPointer<CWin32MessagePostingSynchronizable>(
      new CWin32MessagePostingSynchronizable(SFromToken{}, token));
}

platform::WindowHandle CWin32MessagePostingSynchronizable::GetWindow() const {
  return internal::WindowOfToken(m_token);
}

}  // namespace ureappshare
