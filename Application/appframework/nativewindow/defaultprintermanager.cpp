/*
 * Answers what the default printer is from a cache and tells listeners when that answer may have
 * changed. The first request creates a hidden window whose object calls the query in
 * g_defaultPrinterQuery and keeps the result. A settings change message to that window empties the
 * cache and then runs the manager's listeners, so the printer is asked again only when someone
 * next wants the data. Query, provider and manager are process-wide state without locks.
 */
#include "appframework/nativewindow/defaultprintermanager.h"

#include <algorithm>

#include "platform/graphics/printer.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"

namespace appframework::ext {

namespace {

constexpr char16_t kProviderWindowName[] = u"DefaultPrinterDataProviderMessageReceiver";
constexpr char16_t kProviderClassName[] = u"SGDefaultPrinterDataProvider";

DefaultPrinterQuery g_defaultPrinterQuery = &platform::GetDefaultPrinterSettings;

// The hidden window that caches the answer until a settings change: the
// platform tells the program's top-level windows when a file that names
// the default printer changes.
class CDefaultPrinterDataProvider {
 public:
  CDefaultPrinterDataProvider() {
    // Registration runs once per process and its outcome is kept: after a failure each later
    // construction throws without trying again.
    static const bool registered = [] {
      platform::WindowClass windowClass;
      windowClass.procedure = &CDefaultPrinterDataProvider::WindowProc;
      // Room for one pointer at offset 0, where the constructor stores this and WindowProc reads
      // it back.
      windowClass.windowExtraBytes = sizeof(intptr_t);
      windowClass.className = kProviderClassName;
      return platform::RegisterClass(windowClass) != 0;
    }();
    if (!registered) SG_THROW(sgutil::CException);
    m_window = platform::CreateWindowEx(0, kProviderClassName, kProviderWindowName, 0, 0, 0, 0, 0,
                                        platform::kNoWindow, 0, 0, nullptr);
    if (m_window == platform::kNoWindow) SG_THROW(sgutil::CException);
    // Only a provider that is whole answers the window's messages.
    platform::SetWindowLongPtr(m_window, 0, reinterpret_cast<intptr_t>(this));
  }

  ~CDefaultPrinterDataProvider() {
    if (platform::IsWindow(m_window)) {
      // Clearing the pointer first sends messages that arrive during destruction to the default
      // handling instead of to a provider that is going away.
      platform::SetWindowLongPtr(m_window, 0, 0);
      platform::DestroyWindow(m_window);
    }
  }

  sgutil::TMngPointer<CPrinterData> GetData() {
    if (m_fetched) return m_data;
    if (m_data == nullptr) {
      platform::PrinterSettings settings;
      if (g_defaultPrinterQuery(settings)) {
        // Filled completely before it becomes the cached answer. Nothing here sets portName or
        // printToFile, so they keep their defaults.
        sgutil::TMngPointer<CPrinterData> data(new CPrinterData());
        data->driverName = u"winspool";
        data->deviceName = platform::FromUtf8(settings.queue);
        data->paperSize = settings.paperSize;
        data->orientation = settings.orientation;
        data->copies = settings.copies;
        data->collate = settings.collate;
        data->duplex = settings.duplex;
        m_data = data;
      }
    }
    // Also without a printer: it is asked again only after a settings change.
    m_fetched = true;
    return m_data;
  }

 private:
  static platform::LResult WindowProc(platform::WindowHandle window, uint32_t message,
                                      platform::WParam wParam, platform::LParam lParam) {
    auto* provider =
        reinterpret_cast<CDefaultPrinterDataProvider*>(platform::GetWindowLongPtr(window, 0));
    if (message == platform::kWmSettingChange && provider != nullptr) {
      // The cache is dropped before the listeners run, so one that calls GetDefaultPrinterData
      // from its callback causes a fresh query instead of getting the old printer.
      provider->m_fetched = false;
      provider->m_data.Release();
      CDefaultPrinterManager::GetInstance().NotifyListeners();
      return 0;
    }
    return platform::DefWindowProc(window, message, wParam, lParam);
  }

  platform::WindowHandle m_window = platform::kNoWindow;
  bool m_fetched = false;
  sgutil::TMngPointer<CPrinterData> m_data;
};

std::unique_ptr<CDefaultPrinterDataProvider>& Provider() {
  static std::unique_ptr<CDefaultPrinterDataProvider> provider;
  return provider;
}

}  // namespace

CDefaultPrinterManager& CDefaultPrinterManager::GetInstance() {
  static CDefaultPrinterManager instance;
  return instance;
}

void CDefaultPrinterManager::AddListener(IDefaultPrinterChangeListener* listener) {
  m_listeners.insert(listener);
}

void CDefaultPrinterManager::RemoveListener(IDefaultPrinterChangeListener* listener) {
  m_listeners.erase(listener);
}

void CDefaultPrinterManager::NotifyListeners() {
  // A listener may remove itself or others, or destroy them, while it is told.
  const std::vector<IDefaultPrinterChangeListener*> listeners(m_listeners.begin(),
                                                              m_listeners.end());
  for (IDefaultPrinterChangeListener* listener : listeners) {
    // The copy may hold pointers to destroyed listeners, so membership is checked before each
    // call. With A, B and C told in that order, if A removes B, then B is skipped and C is still
    // told; one added during the round waits for the next.
    if (m_listeners.contains(listener)) listener->DefaultPrinterChanged();
  }
}

sgutil::TMngPointer<CPrinterData> GetDefaultPrinterData() {
  std::unique_ptr<CDefaultPrinterDataProvider>& provider = Provider();
  if (!provider) provider = std::make_unique<CDefaultPrinterDataProvider>();
  return provider->GetData();
}

DefaultPrinterQuery SetDefaultPrinterQuery(DefaultPrinterQuery query) {
  const DefaultPrinterQuery previous = g_defaultPrinterQuery;
  // An answer already cached stays in use; the new query is first called by the next request that
  // finds the cache empty.
  g_defaultPrinterQuery = query;
  return previous;
}

}  // namespace appframework::ext
