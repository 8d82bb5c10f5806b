/*
 * Puts a chain of hooks in front of a window's own procedure. HookWndProc, installed with the
 * window's first hook, records the message for the thread, finds the window's entry and calls
 * Deliver on its head. The base WindowProc then steps from hook to hook, and the oldest one calls
 * the procedure saved in the entry. The links live in the hooks and the heads in the map, so
 * hooking and unhooking must keep both in step through Add and Remove.
 */
#include "sgctls/subclasswnd.h"

#include "platform/windows/window.h"

namespace sgctls {

namespace {

// The message being delivered on this thread, as the hooks' Default reads it.
struct CurrentMessage {
  platform::WindowHandle window = platform::kNoWindow;
  uint32_t message = 0;
  platform::WParam wParam = 0;
  platform::LParam lParam = 0;
};

CurrentMessage& Current() {
  thread_local CurrentMessage current;
  return current;
}

uint32_t Key(platform::WindowHandle window) { return static_cast<uint32_t>(window); }

}  // namespace

CSubclassWnd::~CSubclassWnd() {
  // A zero count makes HookWindow clear the links even with a delivery still on the stack; that
  // delivery's Done then sees the false flag and leaves the hook's memory alone.
  m_delivering = 0;
  if (m_window != platform::kNoWindow) HookWindow(platform::kNoWindow);
  *m_alive = false;
}

bool CSubclassWnd::HookWindow(platform::WindowHandle window) {
  if (window != platform::kNoWindow) {
    // A hook has a single m_next, so it must leave its old chain before it joins another. Hooking
    // the same window again makes it the newest.
    if (m_window != platform::kNoWindow) HookWindow(platform::kNoWindow);
    CSubclassWndMap::GetInstance().Add(window, this);
    m_window = window;
    return true;
  }
  if (m_window != platform::kNoWindow) CSubclassWndMap::GetInstance().Remove(this);
  m_window = platform::kNoWindow;
  // A hook that leaves while handling a message still passes that message
  // on down the chain it was in.
  if (m_delivering == 0) {
    m_next = nullptr;
    m_previous = nullptr;
  }
  return true;
}

platform::LResult CSubclassWnd::WindowProc(uint32_t message, platform::WParam wParam,
                                           platform::LParam lParam) {
  if (m_next != nullptr) return m_next->Deliver(message, wParam, lParam);
  // A hook that left during its own handler has no m_window any more, so the handle comes from the
  // message being delivered.
  const platform::WindowHandle window =
      m_window != platform::kNoWindow ? m_window : Current().window;
  if (m_previous == nullptr) return platform::DefWindowProc(window, message, wParam, lParam);
  return platform::CallWindowProc(m_previous, window, message, wParam, lParam);
}

platform::LResult CSubclassWnd::Default() {
  const CurrentMessage& current = Current();
  // The qualified call bypasses virtual dispatch; otherwise an override that calls Default would
  // call itself without end.
  return CSubclassWnd::WindowProc(current.message, current.wParam, current.lParam);
}

platform::LResult CSubclassWnd::Deliver(uint32_t message, platform::WParam wParam,
                                        platform::LParam lParam) {
  // A count, not a flag, because a handler can send a message that reaches the same hook again:
  // the inner return goes from 2 to 1 and must keep the links for the outer call.
  ++m_delivering;
  struct Done {
    CSubclassWnd& hook;
    std::shared_ptr<bool> alive;
    ~Done() {
      if (!*alive) return;
      if (--hook.m_delivering == 0 && hook.m_window == platform::kNoWindow) {
        hook.m_previous = nullptr;
        hook.m_next = nullptr;
      }
    }
  } done{*this, m_alive};
  return WindowProc(message, wParam, lParam);
}

CSubclassWndMap& CSubclassWndMap::GetInstance() {
  static CSubclassWndMap map;
  return map;
}

CSubclassWnd* CSubclassWndMap::Lookup(platform::WindowHandle window) const {
  const auto found = m_entries.find(Key(window));
  return found == m_entries.end() ? nullptr : found->second.head;
}

void CSubclassWndMap::Add(platform::WindowHandle window, CSubclassWnd* hook) {
  Entry& entry = m_entries[Key(window)];
  hook->m_next = entry.head;
  // Null marks a new entry. In an entry that outlived its hooks the procedure is already saved,
  // and saving again could store HookWndProc as its own successor.
  if (entry.original == nullptr) {
    entry.original = reinterpret_cast<platform::WindowProcedure>(platform::SetWindowLongPtr(
        window, platform::kGwlpWndProc, reinterpret_cast<intptr_t>(&HookWndProc)));
  }
  entry.head = hook;
  hook->m_previous = entry.original;
}

void CSubclassWndMap::Remove(CSubclassWnd* hook) {
  const platform::WindowHandle window = hook->m_window;
  const auto found = m_entries.find(Key(window));
  if (found == m_entries.end()) return;
  Entry& entry = found->second;
  if (entry.head == hook) {
    entry.head = hook->m_next;
    if (entry.head != nullptr) return;
    // The last hook: the window's own procedure comes back unless someone
    // subclassed the window after us, whose procedure would be cut out.
    const auto current = reinterpret_cast<platform::WindowProcedure>(
        platform::GetWindowLongPtr(window, platform::kGwlpWndProc));
    if (current == &HookWndProc || !platform::IsWindow(window)) {
      if (platform::IsWindow(window)) {
        platform::SetWindowLongPtr(window, platform::kGwlpWndProc,
                                   reinterpret_cast<intptr_t>(entry.original));
      }
      m_entries.erase(found);
    }
    return;
  }
  for (CSubclassWnd* at = entry.head; at != nullptr; at = at->m_next) {
    if (at->m_next == hook) {
      at->m_next = hook->m_next;
      return;
    }
  }
}

// The head is looked up afresh each round, since removing the last hook may erase the entry.
void CSubclassWndMap::RemoveAll(platform::WindowHandle window) {
  while (CSubclassWnd* head = Lookup(window)) head->HookWindow(platform::kNoWindow);
}

platform::LResult CSubclassWndMap::HookWndProc(platform::WindowHandle window, uint32_t message,
                                               platform::WParam wParam, platform::LParam lParam) {
  CurrentMessage& current = Current();
  // Handlers can send further messages, so the outer message is put back on return for a later
  // Default.
  const CurrentMessage saved = current;
  current = {window, message, wParam, lParam};
  struct Restore {
    CurrentMessage& current;
    CurrentMessage saved;
    ~Restore() { current = saved; }
  } restore{current, saved};

  CSubclassWndMap& map = GetInstance();
  const auto found = map.m_entries.find(Key(window));
  if (found == map.m_entries.end()) return platform::DefWindowProc(window, message, wParam, lParam);
  // Copied out now, because RemoveAll can erase the entry it is read from.
  const platform::WindowProcedure original = found->second.original;
  if (message == platform::kWmNcDestroy) {
    map.RemoveAll(window);
    map.m_entries.erase(Key(window));
    return platform::CallWindowProc(original, window, message, wParam, lParam);
  }
  CSubclassWnd* head = found->second.head;
  if (head == nullptr) return platform::CallWindowProc(original, window, message, wParam, lParam);
  return head->Deliver(message, wParam, lParam);
}

}  // namespace sgctls
