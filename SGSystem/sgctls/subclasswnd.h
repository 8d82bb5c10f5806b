#pragma once
// CSubclassWnd: a hook on the messages of any existing window, without
// deriving from whatever object owns the window. Several hooks may sit on
// one window: the newest sees each message first and passes what it leaves
// to the base WindowProc, which hands it to the next older hook and at last
// to the window's own procedure. Destroying the window unhooks every hook
// before its own procedure sees WM_NCDESTROY, so hooks may outlive their
// window. A hook unhooks itself when it is destroyed.
//
// When something else subclassed the window after the first hook, the
// window's procedure is not taken back when the last hook leaves (that
// would cut the later subclass out): the hook procedure stays as a
// pass-through to the window's own procedure until WM_NCDESTROY.
//
// CSubclassWndMap: the one map, for the process, from a window to the
// newest hook on it. User-interface thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/windows/message.h"

namespace sgctls {

class CSubclassWnd {
 public:
  CSubclassWnd() = default;
  virtual ~CSubclassWnd();
  CSubclassWnd(const CSubclassWnd&) = delete;
  CSubclassWnd& operator=(const CSubclassWnd&) = delete;

  // Hooks the window, or with kNoWindow unhooks this hook. Always true.
  bool HookWindow(platform::WindowHandle window);
  platform::WindowHandle GetHookedWindow() const { return m_window; }

  // Passes the message on: to the next older hook, else to the window's own
  // procedure.
  virtual platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                                       platform::LParam lParam);
  // Passes on the message being delivered now.
  platform::LResult Default();

 private:
  friend class CSubclassWndMap;
  // Calls the virtual WindowProc, keeping the previous procedure until it
  // returns even when the hook is unhooked meanwhile.
  platform::LResult Deliver(uint32_t message, platform::WParam wParam, platform::LParam lParam);

  platform::WindowHandle m_window = platform::kNoWindow;
  platform::WindowProcedure m_previous = nullptr;
  CSubclassWnd* m_next = nullptr;
  int m_delivering = 0;
  // False once the hook is destroyed: a hook may be destroyed by the
  // message it is handling.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class CSubclassWndMap {
 public:
  static CSubclassWndMap& GetInstance();

  // The newest hook on the window, or null.
  CSubclassWnd* Lookup(platform::WindowHandle window) const;
  void Add(platform::WindowHandle window, CSubclassWnd* hook);
  void Remove(CSubclassWnd* hook);
  // Unhooks every hook of the window.
  void RemoveAll(platform::WindowHandle window);

 private:
  struct Entry {
    CSubclassWnd* head = nullptr;
    platform::WindowProcedure original = nullptr;
  };
  CSubclassWndMap() = default;
  static platform::LResult HookWndProc(platform::WindowHandle window, uint32_t message,
                                       platform::WParam wParam, platform::LParam lParam);

  std::unordered_map<uint32_t, Entry> m_entries;
};

}  // namespace sgctls
