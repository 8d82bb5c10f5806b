/*
 * Keeps the process's table of windows and window classes, and carries a window from creation
 * through its messages and data slots to its destruction. One mutex guards the table and the
 * window objects in it; it is not recursive, and window procedures call back into these functions,
 * so messages go out only after it is released. Code therefore copies handles or values out under
 * the lock, lets go, and looks the handle up again afterwards, since any message may have
 * destroyed the window. Creation enters the window in the table before its first message, and
 * destruction takes it out after its last.
 */
#include "platform/windows/window.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "platform/internal/casefold.h"
#include "platform/internal/display.h"
#include "platform/internal/windowsystem.h"
#include "platform/processes/thread.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"

namespace platform {

namespace {

// These are Windows' own last-error numbers and must keep their values.
constexpr uint32_t kErrorNoMoreUserHandles = 1158;
constexpr uint32_t kErrorInvalidWindowHandle = 1400;
constexpr uint32_t kErrorTopLevelWithChildStyle = 1406;
constexpr uint32_t kErrorCannotFindClass = 1407;
constexpr uint32_t kErrorClassAlreadyExists = 1410;
constexpr uint32_t kErrorClassDoesNotExist = 1411;
constexpr uint32_t kErrorClassHasWindows = 1412;
constexpr uint32_t kErrorInvalidIndex = 1413;

// Handles are (generation << 16) | slot. Slot 0 is never used, and the slots
// stop short of 0xFFFF so that no handle equals the special values
// callers pass in place of a window (0xFFFF broadcasts, -1, -3).
constexpr uint32_t kLastSlot = 0xFFF0;

// The generation outlives the window: it grows each time the slot is freed, so an old handle to a
// reused slot no longer matches.
struct Slot {
  std::shared_ptr<internal::WindowObject> window;
  uint16_t generation = 1;
};

// Leaked on purpose: windows of the main thread are destroyed by its
// thread-local cleanup, which may run after static objects are gone.
struct Tables {
  // Guards everything below, and the window and class objects reached from it.
  std::mutex lock;
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 unused
  // Freed slots are taken again in the order they were freed, so that a
  // slot's generation comes round again as late as possible.
  std::deque<uint32_t> freeSlots;
  // Keyed by the upper-cased class name, so lookups ignore case; the name as registered stays in
  // the class data.
  std::map<std::u16string, std::shared_ptr<internal::ClassObject>> classes;
  // Atoms run from 0xC000 to 0xFFFF and are not given back. After the last one the counter wraps
  // to 0, which RegisterClass takes as used up.
  uint16_t nextAtom = 0xC000;
  // Tells the age of windows, which handles cannot do because slots are reused.
  uint64_t nextSerial = 1;
};

// The built-in Static class needs a procedure like any other class; this one leaves every message
// to the default handling.
LResult StaticProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

// Takes the next atom without a check, so the caller must hold the lock and have seen that
// nextAtom is not 0. Only GetTables calls it without the lock, before the tables can be seen by
// others.
std::shared_ptr<internal::ClassObject> MakeClass(Tables& tables, const WindowClass& data) {
  auto made = std::make_shared<internal::ClassObject>();
  made->data = data;
  made->key = internal::UpperCaseUnits(data.className);
  made->atom = tables.nextAtom++;
  made->extraBytes.assign(static_cast<std::size_t>(data.classExtraBytes), 0);
  return made;
}

Tables& GetTables() {
  // The initializer runs once, even when several threads arrive together. It works on made
  // directly: calling GetTables, or anything that does, from in here would enter the unfinished
  // initialization again.
  static Tables* const tables = [] {
    auto* made = new Tables;
    WindowClass statics;
    statics.procedure = StaticProcedure;
    statics.className = u"Static";
    auto staticClass = MakeClass(*made, statics);
    made->classes.emplace(staticClass->key, staticClass);
    WindowClass bars;
    bars.procedure = internal::ScrollBarProcedure;
    bars.className = u"ScrollBar";
    auto barClass = MakeClass(*made, bars);
    made->classes.emplace(barClass->key, barClass);
    return made;
  }();
  return *tables;
}

uint32_t SlotOf(WindowHandle window) { return static_cast<uint32_t>(window) & 0xFFFF; }
uint16_t GenerationOf(WindowHandle window) {
  return static_cast<uint16_t>(static_cast<uint32_t>(window) >> 16);
}

// Under the table lock.
WindowHandle InsertLocked(Tables& tables, std::shared_ptr<internal::WindowObject> window) {
  uint32_t slot;
  if (!tables.freeSlots.empty()) {
    // Example: slot 5 at generation 1 gives handle 0x00010005; once freed and taken again it gives
    // 0x00020005, and the first handle finds nothing.
    slot = tables.freeSlots.front();
    tables.freeSlots.pop_front();
  } else if (tables.slots.size() <= kLastSlot) {
    slot = static_cast<uint32_t>(tables.slots.size());
    // Growing the vector moves the Slot entries but not the window objects they point to, so
    // CreateWindowEx may go on using its parent pointer after an insertion.
    tables.slots.emplace_back();
  } else {
    // Slots 1 to 0xFFF0 are all taken, which is 65520 windows at once.
    return kNoWindow;
  }
  Slot& entry = tables.slots[slot];
  const auto handle = WindowHandle{(uint32_t{entry.generation} << 16) | slot};
  window->handle = handle;
  entry.window = std::move(window);
  return handle;
}

// Needs the table lock and a handle that was just found. Free holds its own reference to the
// window, so the reset here does not destroy the object under the lock.
void RemoveLocked(Tables& tables, WindowHandle window) {
  Slot& entry = tables.slots[SlotOf(window)];
  entry.window.reset();
  entry.generation = static_cast<uint16_t>(entry.generation + 1);
  // Generation 0 is skipped when the 16 bits wrap, so the upper half of a handle is never 0.
  if (entry.generation == 0) entry.generation = 1;
  tables.freeSlots.push_back(SlotOf(window));
}

using internal::WithWindow;

// A pointer-sized value in extra bytes, or false for an index that does not
// leave room for one.
bool ExtraSlotFits(const std::vector<uint8_t>& bytes, int32_t index) {
  // The size is tested before the subtraction, which is unsigned and would wrap for a short
  // buffer. With 12 extra bytes and 8-byte pointers, indexes 0 to 4 fit and 5 does not.
  return index >= 0 && bytes.size() >= sizeof(intptr_t) &&
         static_cast<std::size_t>(index) <= bytes.size() - sizeof(intptr_t);
}

// The index must have passed ExtraSlotFits. It need not be a multiple of the pointer size, so the
// value is copied bytewise instead of being read through a pointer.
intptr_t ReadExtra(const std::vector<uint8_t>& bytes, int32_t index) {
  intptr_t value;
  std::memcpy(&value, bytes.data() + index, sizeof value);
  return value;
}

intptr_t ExchangeExtra(std::vector<uint8_t>& bytes, int32_t index, intptr_t value) {
  const intptr_t previous = ReadExtra(bytes, index);
  std::memcpy(bytes.data() + index, &value, sizeof value);
  return previous;
}

// Slots of window and class data hold values of several types; the Get and
// Set functions hand them all out as pointer-sized integers.
intptr_t AsValue(intptr_t value) { return value; }
// Widened without a sign: where intptr_t has 64 bits, a style of 0x80000000 reads as a positive
// number.
intptr_t AsValue(uint32_t value) { return value; }
intptr_t AsValue(WindowProcedure procedure) { return reinterpret_cast<intptr_t>(procedure); }
void Assign(intptr_t& slot, intptr_t value) { slot = value; }
// Keeps the low 32 bits only.
void Assign(uint32_t& slot, intptr_t value) { slot = static_cast<uint32_t>(value); }
void Assign(WindowProcedure& slot, intptr_t value) {
  slot = reinterpret_cast<WindowProcedure>(value);
}

// Calls access with the writable slot of window data that index names;
// false when it names none.
template <class Access>
bool WindowSlot(internal::WindowObject& window, int32_t index, Access access) {
  // The slots differ in type, so access has to be generic; AsValue and Assign then pick the
  // conversion for each. Runs under the table lock, as access gets a reference into the window.
  switch (index) {
    case kGwlpWndProc:
      access(window.procedure);
      return true;
    case kGwlpInstance:
      access(window.instance);
      return true;
    case kGwlpId:
      access(window.id);
      return true;
    case kGwlStyle:
      access(window.style);
      return true;
    case kGwlExStyle:
      access(window.exStyle);
      return true;
    case kGwlpUserData:
      access(window.userData);
      return true;
    default:
      return false;
  }
}

// The same for class data.
template <class Access>
bool ClassSlot(WindowClass& data, int32_t index, Access access) {
  switch (index) {
    case kGclpBackground:
      access(data.background);
      return true;
    case kGclpCursor:
      access(data.cursor);
      return true;
    case kGclpIcon:
      access(data.icon);
      return true;
    case kGclpInstance:
      access(data.instance);
      return true;
    // Changing the class procedure reaches only windows created later, because CreateWindowEx
    // copies it into each window.
    case kGclpWndProc:
      access(data.procedure);
      return true;
    case kGclStyle:
      access(data.style);
      return true;
    default:
      return false;
  }
}

// Reads window or class data: a writable slot that slots names, else a
// read-only one, else a pointer-sized value of the extra bytes (1413 for
// none of them).
template <class Slots>
intptr_t ReadData(Slots slots, std::optional<intptr_t> readOnly,
                  const std::vector<uint8_t>& extraBytes, int32_t index) {
  // Cleared first because 0 is also a valid value: a caller that gets 0 tells a stored zero from a
  // failure by the last error.
  SetLastError(kErrorSuccess);
  intptr_t value = 0;
  // The named slots come before the extra bytes, which take only indexes of 0 and up.
  if (slots([&](auto& slot) { value = AsValue(slot); })) return value;
  if (readOnly) return *readOnly;
  if (ExtraSlotFits(extraBytes, index)) return ReadExtra(extraBytes, index);
  SetLastError(kErrorInvalidIndex);
  return 0;
}

// Replaces window or class data, returning the previous value. A procedure
// slot never takes null.
template <class Slots>
intptr_t WriteData(Slots slots, std::vector<uint8_t>& extraBytes, int32_t index, bool procedureSlot,
                   intptr_t value) {
  // As in ReadData, the cleared error tells a previous value of 0 from a refusal. Read-only
  // entries are no slot here, so an index that names one falls through to the extra bytes and,
  // being negative, fails with 1413.
  SetLastError(kErrorSuccess);
  if (procedureSlot && value == 0) {
    SetLastError(kErrorInvalidIndex);
    return 0;
  }
  intptr_t previous = 0;
  if (slots([&](auto& slot) {
        previous = AsValue(slot);
        Assign(slot, value);
      })) {
    return previous;
  }
  if (ExtraSlotFits(extraBytes, index)) return ExchangeExtra(extraBytes, index, value);
  SetLastError(kErrorInvalidIndex);
  return 0;
}

// Every window of the calling thread in the subtree of window (itself
// first), marked as being destroyed; begun too when none of them is to
// hear WM_DESTROY.
void MarkSubtreeLocked(internal::WindowObject& window, uint32_t threadId, bool begun) {
  // The two flags differ: destroying is set on the whole subtree at once and hides it from
  // EnumThreadWindows and DestroyThreadWindows, while destroyBegun is set on each window as its
  // own turn comes. A child that is only marked destroying can still be destroyed by a procedure
  // in the meantime.
  window.destroying = true;
  if (begun) window.destroyBegun = true;
  for (WindowHandle child : window.children) {
    internal::WindowObject* found = internal::FindWindowLocked(child);
    if (found != nullptr && found->threadId == threadId) MarkSubtreeLocked(*found, threadId, begun);
  }
}

// Marks the window as having begun its destruction: false when it is gone
// or had begun already.
bool BeginDestroy(WindowHandle window) {
  // Test and mark happen under one lock, so a window gets its WM_DESTROY from one place only.
  std::lock_guard<std::mutex> guard(internal::TableLock());
  internal::WindowObject* found = internal::FindWindowLocked(window);
  if (found == nullptr || found->destroyBegun) return false;
  found->destroyBegun = true;
  return true;
}

// Returns a copy, so that callers can send messages while the real list changes; each handle in it
// may be stale by the time it is used.
std::vector<WindowHandle> ChildrenOf(WindowHandle window) {
  std::lock_guard<std::mutex> guard(internal::TableLock());
  internal::WindowObject* found = internal::FindWindowLocked(window);
  return found != nullptr ? found->children : std::vector<WindowHandle>{};
}

// 0 for a window that is gone, which equals no thread that owns windows.
uint32_t ThreadOf(WindowHandle window) { return GetWindowThreadProcessId(window, nullptr); }

// WM_DESTROY to the window, then to its children top down. The children
// are read after the window's WM_DESTROY returns: a child that its
// procedure destroyed there went whole, and is gone from the list.
void SendDestroyTopDown(WindowHandle window, uint32_t threadId) {
  SendMessage(window, kWmDestroy, 0, 0);
  for (WindowHandle child : ChildrenOf(window)) {
    // Children of other threads are passed over here; SendNcDestroyBottomUp has their own threads
    // destroy them.
    if (ThreadOf(child) == threadId && BeginDestroy(child)) SendDestroyTopDown(child, threadId);
  }
}

// Takes the window out of the table and out of its relations.
void Free(WindowHandle window) {
  std::shared_ptr<internal::WindowObject> freed;
  {
    Tables& tables = GetTables();
    std::lock_guard<std::mutex> guard(tables.lock);
    internal::WindowObject* found = internal::FindWindowLocked(window);
    // The window may have been freed already by a nested destruction.
    if (found == nullptr) return;
    // This reference keeps the object alive after it leaves the table, as its parent, children,
    // class and queue are still needed below.
    freed = tables.slots[SlotOf(window)].window;
    RemoveLocked(tables, window);
    if (internal::WindowObject* parent = internal::FindWindowLocked(freed->parent)) {
      std::erase(parent->children, window);
    }
    // Children of other threads that are still there, and windows it owned,
    // stay without it.
    for (WindowHandle child : freed->children) {
      if (internal::WindowObject* left = internal::FindWindowLocked(child))
        left->parent = kNoWindow;
    }
    // Owners keep no list of the windows they own, so the whole table is searched.
    for (Slot& slot : tables.slots) {
      if (slot.window && slot.window->owner == window) slot.window->owner = kNoWindow;
    }
    // Once the count is back at 0, UnregisterClass accepts the class again.
    --freed->windowClass->windowCount;
  }
  // Done after the lock is released, from the object kept above. The backend hears only of windows
  // without a parent.
  if (internal::DisplayBackend* display = internal::Display();
      display != nullptr && freed->parent == kNoWindow) {
    display->DestroyTopLevel(window);
  }
  internal::ForgetWindow(*freed->queue, window);
}

// WM_NCDESTROY to the children deepest first, then to the window; each goes
// as its message returns.
void SendNcDestroyBottomUp(WindowHandle window, uint32_t threadId) {
  for (WindowHandle child : ChildrenOf(window)) {
    const uint32_t childThread = ThreadOf(child);
    if (childThread == threadId) {
      SendNcDestroyBottomUp(child, threadId);
    } else if (childThread != 0) {
      // A child of another thread is destroyed there, as its owner waits.
      SendMessage(child, internal::kInternalDestroyWindow, 0, 0);
    }
  }
  // The window is still in the table while it handles this message, so its procedure can read its
  // data one last time; the handle goes stale right after.
  SendMessage(window, kWmNcDestroy, 0, 0);
  Free(window);
}

// With sendDestroy false, as for a creation that was refused, the subtree hears WM_NCDESTROY but
// no WM_DESTROY. Must run on the window's own thread, because the current thread decides which
// children are destroyed directly.
void DestroyTree(WindowHandle window, bool sendDestroy) {
  const uint32_t threadId = CurrentThreadId();
  std::vector<WindowHandle> owned;
  {
    Tables& tables = GetTables();
    std::lock_guard<std::mutex> guard(tables.lock);
    internal::WindowObject* found = internal::FindWindowLocked(window);
    if (found == nullptr) return;
    // Passing begun when no WM_DESTROY is wanted also makes a DestroyWindow call from a procedure
    // in this subtree do nothing, so the messages do not start over.
    MarkSubtreeLocked(*found, threadId, !sendDestroy);
    found->destroyBegun = true;
    // Gathered first and destroyed after the lock is released, since DestroyWindow takes the lock
    // and changes the table.
    for (const Slot& slot : tables.slots) {
      if (slot.window && slot.window->owner == window && slot.window->threadId == threadId) {
        owned.push_back(slot.window->handle);
      }
    }
  }
  // Owned windows go completely before their owner hears WM_DESTROY. One that vanished in the
  // meantime is simply refused by DestroyWindow.
  for (WindowHandle each : owned) DestroyWindow(each);
  if (sendDestroy) SendDestroyTopDown(window, threadId);
  SendNcDestroyBottomUp(window, threadId);
}

}  // namespace

namespace internal {

std::mutex& TableLock() { return GetTables().lock; }

void SetInvalidWindowError() { SetLastError(kErrorInvalidWindowHandle); }

// The body runs under the table lock: it must not send messages or call functions that take the
// lock again.
void ForEachWindowLocked(const std::function<void(WindowObject&)>& body) {
  for (const Slot& slot : GetTables().slots) {
    if (slot.window) body(*slot.window);
  }
}

// The caller holds the table lock, and the pointer is good only while it does. Null for kNoWindow,
// for a slot out of range, and for a stale handle whose generation has passed.
WindowObject* FindWindowLocked(WindowHandle window) {
  Tables& tables = GetTables();
  const uint32_t slot = SlotOf(window);
  if (slot == 0 || slot >= tables.slots.size()) return nullptr;
  Slot& entry = tables.slots[slot];
  if (!entry.window || entry.generation != GenerationOf(window)) return nullptr;
  return entry.window.get();
}

// The procedure is copied under the lock and called without it, so it may create, destroy or
// subclass windows freely. A procedure replaced during the call takes effect with the next
// message. A window that is gone answers 0.
LResult CallProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  WindowProcedure procedure = nullptr;
  {
    std::lock_guard<std::mutex> guard(TableLock());
    if (WindowObject* found = FindWindowLocked(window)) procedure = found->procedure;
  }
  return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

// Must run on the thread that threadId names: DestroyWindow refuses windows of other threads, and
// the loop would then pick the same window without end.
void DestroyThreadWindows(uint32_t threadId) {
  for (;;) {
    // One window at a time: destroying one may destroy or create others.
    WindowHandle next = kNoWindow;
    {
      Tables& tables = GetTables();
      std::lock_guard<std::mutex> guard(tables.lock);
      for (const Slot& slot : tables.slots) {
        const WindowObject* window = slot.window.get();
        // Windows already being destroyed are skipped, which is what lets the loop finish when it
        // runs inside a destruction.
        if (window == nullptr || window->threadId != threadId || window->destroying) continue;
        const WindowObject* parent = FindWindowLocked(window->parent);
        // Picks the top of a family within this thread: a window with no parent, or with one of
        // another thread. Its children on this thread go with it.
        if (parent == nullptr || parent->threadId != threadId) {
          next = window->handle;
          break;
        }
      }
    }
    if (next == kNoWindow) return;
    DestroyWindow(next);
  }
}

}  // namespace internal

uint16_t RegisterClass(const WindowClass& windowClass) {
  if (windowClass.className.empty() || windowClass.procedure == nullptr ||
      windowClass.classExtraBytes < 0 || windowClass.windowExtraBytes < 0) {
    SetLastError(kErrorInvalidParameter);
    return 0;
  }
  Tables& tables = GetTables();
  std::lock_guard<std::mutex> guard(tables.lock);
  const std::u16string key = internal::UpperCaseUnits(windowClass.className);
  if (tables.classes.contains(key)) {
    SetLastError(kErrorClassAlreadyExists);
    return 0;
  }
  // Tested before MakeClass, which would otherwise hand out 0, the value that means failure. Of
  // the 16384 atoms, the built-in classes take two.
  if (tables.nextAtom == 0) {
    SetLastError(kErrorNotEnoughMemory);
    return 0;
  }
  auto made = MakeClass(tables, windowClass);
  tables.classes.emplace(key, made);
  return made->atom;
}

bool UnregisterClass(std::u16string_view className, intptr_t /*instance*/) {
  Tables& tables = GetTables();
  std::lock_guard<std::mutex> guard(tables.lock);
  auto found = tables.classes.find(internal::UpperCaseUnits(className));
  if (found == tables.classes.end()) {
    SetLastError(kErrorClassDoesNotExist);
    return false;
  }
  // Windows point at their class and count themselves in it, so a class in use stays registered.
  if (found->second->windowCount != 0) {
    SetLastError(kErrorClassHasWindows);
    return false;
  }
  tables.classes.erase(found);
  return true;
}

bool GetClassInfo(intptr_t /*instance*/, std::u16string_view className, WindowClass& windowClass) {
  Tables& tables = GetTables();
  std::lock_guard<std::mutex> guard(tables.lock);
  auto found = tables.classes.find(internal::UpperCaseUnits(className));
  if (found == tables.classes.end()) {
    SetLastError(kErrorClassDoesNotExist);
    return false;
  }
  // A copy, so later changes to the class do not show in it; on failure the caller's structure is
  // left as it was.
  windowClass = found->second->data;
  return true;
}

intptr_t GetClassLongPtr(WindowHandle window, int32_t index) {
  return WithWindow(window, intptr_t{0}, [&](internal::WindowObject& found) {
    internal::ClassObject& windowClass = *found.windowClass;
    WindowClass& data = windowClass.data;
    std::optional<intptr_t> readOnly;
    // Points into the class's own string, so the pointer is good only as long as the class and its
    // menu name stay.
    if (index == kGclpMenuName) readOnly = reinterpret_cast<intptr_t>(data.menuName.c_str());
    if (index == kGclWindowExtraBytes) readOnly = data.windowExtraBytes;
    if (index == kGclClassExtraBytes) readOnly = data.classExtraBytes;
    return ReadData([&](auto access) { return ClassSlot(data, index, access); }, readOnly,
                    windowClass.extraBytes, index);
  });
}

// Changes the class shared by all its windows, not just the window given, which only serves to
// find it.
intptr_t SetClassLongPtr(WindowHandle window, int32_t index, intptr_t value) {
  return WithWindow(window, intptr_t{0}, [&](internal::WindowObject& found) {
    internal::ClassObject& windowClass = *found.windowClass;
    return WriteData([&](auto access) { return ClassSlot(windowClass.data, index, access); },
                     windowClass.extraBytes, index, index == kGclpWndProc, value);
  });
}

WindowHandle CreateWindowEx(uint32_t exStyle, std::u16string_view className,
                            std::u16string_view windowName, uint32_t style, int32_t x, int32_t y,
                            int32_t width, int32_t height, WindowHandle parent, intptr_t menu,
                            intptr_t instance, void* createParams) {
  if (internal::CurrentQueue() == nullptr) return kNoWindow;
  // The child style decides what two arguments mean: with it, parent is the real parent and menu
  // the child's id; without it, parent only leads to the owner.
  const bool child = (style & kWsChild) != 0;
  WindowHandle window;
  // The views need not end in a terminator, but the creation structure carries plain pointers.
  // These copies supply one and live until the last creation message has returned.
  const std::u16string classNameText(className);
  const std::u16string nameText(windowName);
  {
    Tables& tables = GetTables();
    std::lock_guard<std::mutex> guard(tables.lock);
    auto found = tables.classes.find(internal::UpperCaseUnits(className));
    if (found == tables.classes.end()) {
      SetLastError(kErrorCannotFindClass);
      return kNoWindow;
    }
    internal::WindowObject* related = nullptr;
    if (parent != kNoWindow) {
      related = internal::FindWindowLocked(parent);
      if (related == nullptr) {
        SetLastError(kErrorInvalidWindowHandle);
        return kNoWindow;
      }
    } else if (child) {
      SetLastError(kErrorTopLevelWithChildStyle);
      return kNoWindow;
    }
    auto made = std::make_shared<internal::WindowObject>();
    made->windowClass = found->second;
    made->queue = internal::CurrentQueueShared();
    made->threadId = CurrentThreadId();
    if (child) {
      made->parent = parent;
      made->id = menu;
      // A right-to-left parent hands its layout down unless it keeps it.
      if ((related->exStyle & (kWsExLayoutRtl | kWsExNoInheritLayout)) == kWsExLayoutRtl) {
        exStyle |= kWsExLayoutRtl;
      }
    } else if (related != nullptr) {
      // An owner is always a window that is not a child: the top of the
      // family that the given window belongs to.
      while (internal::WindowObject* up = internal::FindWindowLocked(related->parent)) related = up;
      made->owner = related->handle;
    }
    made->style = style;
    made->exStyle = exStyle;
    made->instance = instance;
    // A copy of the class's procedure, so the window can be subclassed without touching others of
    // its class.
    made->procedure = found->second->data.procedure;
    made->extraBytes.assign(static_cast<std::size_t>(found->second->data.windowExtraBytes), 0);
    // Kept as edges, not as a size: x 100, y 50, width 200 and height 80 become {100, 50, 300,
    // 130}.
    made->rect = {x, y, x + width, y + height};
    made->serial = tables.nextSerial++;
    window = InsertLocked(tables, std::move(made));
    // Nothing else has been changed yet, so a full table leaves no trace on the parent or the
    // class.
    if (window == kNoWindow) {
      SetLastError(kErrorNoMoreUserHandles);
      return kNoWindow;
    }
    if (child) related->children.push_back(window);
    // Counted under the same lock that found the class, so it cannot be unregistered in between.
    ++found->second->windowCount;
  }

  // The structure's own order puts height before width and y before x. exStyle is the value after
  // inheritance, so the procedure sees a layout taken over from the parent.
  CreateStruct create{
      createParams,          instance, menu, parent, height, width, y, x, style, nameText.c_str(),
      classNameText.c_str(), exStyle};
  if (!child) {
    MinMaxInfo limits{};
    // A framed window is asked with the system's least size filled in: one
    // that does not answer keeps a caption's worth, so that a window
    // manager never shrinks it to nothing.
    if ((style & kWsPopup) == 0) {
      limits.minTrackSize = {GetSystemMetrics(kSmCxMinTrack), GetSystemMetrics(kSmCyMinTrack)};
    }
    // Comes before WM_NCCREATE, so a procedure must expect it before it has set up any state of
    // its own.
    SendMessage(window, kWmGetMinMaxInfo, 0, reinterpret_cast<LParam>(&limits));
    WithWindow(window, false, [&](internal::WindowObject& found) {
      // Looked up again, as the message may have destroyed the window; negative sizes count as 0.
      found.minimumSize = {std::max(limits.minTrackSize.x, 0), std::max(limits.minTrackSize.y, 0)};
      return true;
    });
  }
  // The two messages refuse in different ways: WM_NCCREATE by returning 0, WM_CREATE by returning
  // -1, so a 0 from WM_CREATE means go on.
  bool refused = SendMessage(window, kWmNcCreate, 0, reinterpret_cast<LParam>(&create)) == 0;
  if (!refused) {
    Rect area{x, y, x + width, y + height};
    SendMessage(window, kWmNcCalcSize, 0, reinterpret_cast<LParam>(&area));
    refused = SendMessage(window, kWmCreate, 0, reinterpret_cast<LParam>(&create)) == -1;
  }
  if (refused) {
    // The procedure may have destroyed the window itself before refusing.
    if (IsWindow(window)) DestroyTree(window, false);
    // Clears whatever the messages left behind, so a refusal by the procedure does not look like
    // one of the failures above.
    SetLastError(kErrorSuccess);
    return kNoWindow;
  }
  // A procedure may have destroyed its window while it was being created.
  if (!IsWindow(window)) return kNoWindow;
  // A window shown from the start paints itself whole first.
  if ((style & kWsVisible) != 0) {
    InvalidateRect(window, nullptr, true);
    if (internal::DisplayBackend* display = internal::Display(); display != nullptr && !child) {
      display->ShowTopLevel(window, true);
    }
  }
  return window;
}

bool DestroyWindow(WindowHandle window) {
  enum class Start { kRefused, kUnderway, kBegin };
  const Start start = WithWindow(window, Start::kRefused, [](internal::WindowObject& found) {
    if (found.threadId != CurrentThreadId()) {
      SetLastError(kErrorAccessDenied);
      return Start::kRefused;
    }
    // A second call while the destruction is under way, say from the window's own WM_DESTROY,
    // sends nothing more but still returns true.
    return found.destroyBegun ? Start::kUnderway : Start::kBegin;
  });
  if (start == Start::kBegin) {
    // The parent paints again where a shown child lay.
    const std::optional<internal::CoveredArea> covered = internal::ShownAreaInParent(window);
    DestroyTree(window, true);
    internal::Uncover(covered);
  }
  return start != Start::kRefused;
}

bool IsWindow(WindowHandle window) {
  std::lock_guard<std::mutex> guard(internal::TableLock());
  return internal::FindWindowLocked(window) != nullptr;
}

uint32_t GetWindowThreadProcessId(WindowHandle window, uint32_t* processId) {
  return WithWindow(window, uint32_t{0}, [&](internal::WindowObject& found) {
    // All windows of the table belong to this process. For a window that is gone the result is 0
    // and processId is not written.
    if (processId != nullptr) *processId = static_cast<uint32_t>(getpid());
    return found.threadId;
  });
}

WindowHandle GetParent(WindowHandle window) {
  return WithWindow(window, kNoWindow, [](internal::WindowObject& found) {
    // The owner stands in for a missing parent, so callers that need a true parent must check the
    // child style first, as the WM_CONTEXTMENU case does.
    return found.parent != kNoWindow ? found.parent : found.owner;
  });
}

bool IsChild(WindowHandle parent, WindowHandle window) {
  std::lock_guard<std::mutex> guard(internal::TableLock());
  internal::WindowObject* found = internal::FindWindowLocked(window);
  // Climbs by parent links alone: owned windows do not count, and a window is not its own child.
  while (found != nullptr && found->parent != kNoWindow) {
    if (found->parent == parent) return true;
    found = internal::FindWindowLocked(found->parent);
  }
  return false;
}

bool EnumThreadWindows(uint32_t threadId, EnumWindowsProcedure procedure, LParam data) {
  std::vector<std::pair<uint64_t, WindowHandle>> found;
  {
    std::lock_guard<std::mutex> guard(internal::TableLock());
    internal::ForEachWindowLocked([&](internal::WindowObject& window) {
      if (window.threadId == threadId && (window.style & kWsChild) == 0 && !window.destroying) {
        found.emplace_back(window.serial, window.handle);
      }
    });
  }
  if (found.empty() || procedure == nullptr) return false;
  // Serials are unique, so the pairs sort by age alone, newest first.
  std::sort(found.begin(), found.end(), std::greater<>());
  for (const auto& [serial, window] : found) {
    // Runs without the lock on a snapshot: windows destroyed by an earlier call are skipped, and
    // ones created meanwhile are not visited. False means that the procedure stopped the walk or,
    // above, that there was nothing to visit.
    if (IsWindow(window) && !procedure(window, data)) return false;
  }
  return true;
}

// Siblings stand in the order of the parent's child list, to which CreateWindowEx adds at the end.
// Windows without a parent have no next or previous one, and are their own first and last.
WindowHandle GetWindow(WindowHandle window, uint32_t relation) {
  return WithWindow(window, kNoWindow, [&](internal::WindowObject& found) {
    switch (relation) {
      case kGwOwner:
        return found.owner;
      case kGwChild:
        return found.children.empty() ? kNoWindow : found.children.front();
      case kGwHwndNext: {
        const internal::WindowObject* parent = internal::FindWindowLocked(found.parent);
        if (parent == nullptr) return kNoWindow;
        auto at = std::find(parent->children.begin(), parent->children.end(), window);
        return at == parent->children.end() || at + 1 == parent->children.end() ? kNoWindow
                                                                                : *(at + 1);
      }
      case kGwHwndPrev: {
        const internal::WindowObject* parent = internal::FindWindowLocked(found.parent);
        if (parent == nullptr) return kNoWindow;
        auto at = std::find(parent->children.begin(), parent->children.end(), window);
        return at == parent->children.end() || at == parent->children.begin() ? kNoWindow
                                                                              : *(at - 1);
      }
      case kGwHwndFirst:
      case kGwHwndLast: {
        const internal::WindowObject* parent = internal::FindWindowLocked(found.parent);
        if (parent == nullptr) return window;
        // Neither call meets an empty list, since the window itself is among its parent's
        // children.
        return relation == kGwHwndFirst ? parent->children.front() : parent->children.back();
      }
      default:
        SetLastError(kErrorInvalidParameter);
        return kNoWindow;
    }
  });
}

intptr_t GetWindowLongPtr(WindowHandle window, int32_t index) {
  return WithWindow(window, intptr_t{0}, [&](internal::WindowObject& found) {
    std::optional<intptr_t> readOnly;
    if (index == kGwlpHwndParent) {
      readOnly = static_cast<intptr_t>(found.parent != kNoWindow ? found.parent : found.owner);
    }
    return ReadData([&](auto access) { return WindowSlot(found, index, access); }, readOnly,
                    found.extraBytes, index);
  });
}

intptr_t SetWindowLongPtr(WindowHandle window, int32_t index, intptr_t value) {
  return WithWindow(window, intptr_t{0}, [&](internal::WindowObject& found) {
    return WriteData([&](auto access) { return WindowSlot(found, index, access); },
                     found.extraBytes, index, index == kGwlpWndProc, value);
  });
}

LResult CallWindowProc(WindowProcedure procedure, WindowHandle window, uint32_t message,
                       WParam wParam, LParam lParam) {
  return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

namespace {

// y goes into the upper 16 bits and x into the lower: (100, 50) gives 0x00320064. Going through
// uint16_t keeps a negative x from spreading its sign bits over y; (-1, -1) gives 0xFFFFFFFF.
LParam PackContextMenuPoint(int32_t x, int32_t y) {
  return static_cast<LParam>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                             static_cast<uint16_t>(x));
}

}  // namespace

LResult DefWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  LResult screenResult = 0;
  // The screen's handling has the first say; what it does not take goes on to the cases below.
  if (internal::DefaultScreenProcedure(window, message, wParam, lParam, screenResult)) {
    return screenResult;
  }
  switch (message) {
    case kWmNcCreate: {
      const auto* create = reinterpret_cast<const CreateStruct*>(lParam);
      if (create != nullptr && create->name != nullptr) {
        std::u16string text(create->name);
        WithWindow(window, 0, [&](internal::WindowObject& found) {
          found.text = std::move(text);
          return 0;
        });
      }
      // Anything but 0 lets the creation go on, so a procedure that handles this message itself
      // must also return non-zero.
      return 1;
    }
    case kWmClose:
      DestroyWindow(window);
      return 0;
    // The user's ways of asking for a context menu: the right button's
    // release (at its point on the screen), and Shift+F10 or the menu key
    // (at -1, -1, for the window to choose a place).
    case kWmRButtonUp: {
      // Each half is read as a signed 16-bit number, since a point left of or above the client
      // area is negative: 0xFFFE is -2.
      Point at{static_cast<int16_t>(lParam & 0xFFFF),
               static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
      ClientToScreen(window, at);
      SendMessage(window, kWmContextMenu, static_cast<WParam>(window),
                  PackContextMenuPoint(at.x, at.y));
      return 0;
    }
    case kWmKeyDown:
    case kWmSysKeyDown:
      // A negative key state means that the key is down.
      if (wParam == kVkF10 && GetKeyState(kVkShift) < 0) {
        SendMessage(window, kWmContextMenu, static_cast<WParam>(window),
                    PackContextMenuPoint(-1, -1));
      }
      return 0;
    case kWmKeyUp:
    case kWmSysKeyUp:
      if (wParam == kVkApps) {
        SendMessage(window, kWmContextMenu, static_cast<WParam>(window),
                    PackContextMenuPoint(-1, -1));
      }
      return 0;
    case kWmContextMenu: {
      // A child that leaves the request passes it up to its parent.
      const bool child = (GetWindowLongPtr(window, kGwlStyle) & kWsChild) != 0;
      // The style is checked because GetParent would also return an owner, and the request must
      // stop at the top of the family. wParam goes up unchanged and still names the window where
      // it began.
      const WindowHandle parent = child ? GetParent(window) : kNoWindow;
      return parent != kNoWindow ? SendMessage(parent, kWmContextMenu, wParam, lParam) : 0;
    }
    case kWmSetText: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      // Copied before the lock is taken; a null pointer sets an empty text.
      std::u16string copy = text != nullptr ? std::u16string(text) : std::u16string();
      bool topLevel = false;
      const LResult set = WithWindow(window, LResult{0}, [&](internal::WindowObject& found) {
        found.text = std::move(copy);
        topLevel = found.parent == kNoWindow;
        return LResult{1};
      });
      // A window manager shows the new title.
      if (internal::DisplayBackend* display = internal::Display(); display != nullptr && topLevel) {
        // Called after WithWindow has returned, so the backend may look the window up itself.
        display->DescribeTopLevel(window);
      }
      return set;
    }
    case kWmGetText: {
      // wParam is the buffer's size in units, the terminator included.
      auto* buffer = reinterpret_cast<char16_t*>(lParam);
      if (buffer == nullptr || wParam == 0) return 0;
      return WithWindow(window, LResult{0}, [&](internal::WindowObject& found) {
        // The test above keeps wParam - 1 from wrapping. For the text Hello and a buffer of 4
        // units, 3 are copied, the terminator follows, and the result is 3.
        const std::size_t count = std::min<std::size_t>(found.text.size(), wParam - 1);
        std::copy_n(found.text.data(), count, buffer);
        buffer[count] = u'\0';
        return static_cast<LResult>(count);
      });
    }
    case kWmGetTextLength:
      return WithWindow(window, LResult{0}, [](internal::WindowObject& found) {
        return static_cast<LResult>(found.text.size());
      });
    default:
      return 0;
  }
}

std::u16string GetClassName(WindowHandle window) {
  return WithWindow(window, std::u16string(), [](internal::WindowObject& found) {
    return found.windowClass->data.className;
  });
}

bool SetWindowText(WindowHandle window, std::u16string_view text) {
  if (!IsWindow(window)) {
    SetLastError(kErrorInvalidWindowHandle);
    return false;
  }
  // The message carries only a pointer, so the text needs a terminator, and this copy must live
  // until SendMessage returns.
  const std::u16string terminated(text);
  return SendMessage(window, kWmSetText, 0, reinterpret_cast<LParam>(terminated.c_str())) != 0;
}

std::u16string GetWindowText(WindowHandle window) {
  const auto length = SendMessage(window, kWmGetTextLength, 0, 0);
  if (length <= 0) return {};
  // One unit more than the length, for the terminator that WM_GETTEXT writes.
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const auto copied =
      SendMessage(window, kWmGetText, text.size(), reinterpret_cast<LParam>(text.data()));
  // The text may change between the two messages, and a procedure may answer them as it likes, so
  // the count is held between 0 and the length first reported. The resize also drops the
  // terminator.
  text.resize(static_cast<std::size_t>(std::clamp<LResult>(copied, 0, length)));
  return text;
}

// Names are compared in upper case, so Icon and ICON are one property; setting it again replaces
// the value instead of adding a second entry.
bool SetProp(WindowHandle window, std::u16string_view name, intptr_t value) {
  std::u16string key = internal::UpperCaseUnits(name);
  return WithWindow(window, false, [&](internal::WindowObject& found) {
    for (auto& [existing, stored] : found.properties) {
      if (existing == key) {
        stored = value;
        return true;
      }
    }
    found.properties.emplace_back(std::move(key), value);
    return true;
  });
}

intptr_t GetProp(WindowHandle window, std::u16string_view name) {
  const std::u16string key = internal::UpperCaseUnits(name);
  return WithWindow(window, intptr_t{0}, [&](internal::WindowObject& found) -> intptr_t {
    for (const auto& [existing, stored] : found.properties) {
      if (existing == key) return stored;
    }
    // The same answer as for a stored 0, so a property that holds 0 cannot be told from a missing
    // one.
    return 0;
  });
}

// Hands back the stored number and forgets it; whatever it refers to is left for the caller to
// release.
intptr_t RemoveProp(WindowHandle window, std::u16string_view name) {
  const std::u16string key = internal::UpperCaseUnits(name);
  return WithWindow(window, intptr_t{0}, [&](internal::WindowObject& found) -> intptr_t {
    for (auto at = found.properties.begin(); at != found.properties.end(); ++at) {
      if (at->first == key) {
        const intptr_t value = at->second;
        found.properties.erase(at);
        return value;
      }
    }
    return 0;
  });
}

}  // namespace platform
