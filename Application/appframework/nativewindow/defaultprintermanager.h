#pragma once
// Whether there is a default printer, and who wants to hear when that
// changes. The answer is asked of the platform (CUPS' default destination)
// once and cached until a settings change (message 0x001A) reaches the
// provider's hidden window, which then drops the cache and tells the
// manager's listeners. The platform sends that message to the program's
// top-level windows when a file that names the default printer changes
// (platform/windows/settingchange.h), so the provider and the application's
// own windows hear of a new default printer at once. Users test only
// whether the answer is empty. User-interface thread only.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/windows/message.h"
#include "sgutil/core/mngpointer.h"

namespace platform {
struct PrinterSettings;
}

namespace appframework {

// What is known of the default printer: the driver ("winspool"), the queue,
// and its paper, orientation, copies, collation and sides.
class CPrinterData {
 public:
  std::u16string driverName;
  std::u16string deviceName;
  std::u16string portName;
  int32_t paperSize = 0;
  int32_t orientation = 0;
  int32_t copies = 0;
  bool collate = false;
  int32_t duplex = 0;
  bool printToFile = false;
};

namespace ext {

class CDefaultPrinterManager {
 public:
  class IDefaultPrinterChangeListener {
   public:
    virtual ~IDefaultPrinterChangeListener() = default;
    virtual void DefaultPrinterChanged() = 0;
  };

  // The one manager, for the whole run.
  static CDefaultPrinterManager& GetInstance();

  // Not owned; a listener removes itself before it is destroyed. A second
  // add of the same listener changes nothing.
  void AddListener(IDefaultPrinterChangeListener* listener);
  void RemoveListener(IDefaultPrinterChangeListener* listener);
  // Tells every listener in ascending pointer order, over a copy of the set;
  // a listener removed meanwhile (by itself or by another) is not told.
  void NotifyListeners();

 private:
  std::set<IDefaultPrinterChangeListener*> m_listeners;
};

// The cached answer; empty when there is no default printer. The first call
// makes the provider window on the calling thread.
sgutil::TMngPointer<CPrinterData> GetDefaultPrinterData();

// Where the provider asks for the default printer: the platform's
// GetDefaultPrinterSettings unless replaced. Answers the query used before.
using DefaultPrinterQuery = bool (*)(platform::PrinterSettings& settings);
DefaultPrinterQuery SetDefaultPrinterQuery(DefaultPrinterQuery query);

}  // namespace ext

}  // namespace appframework
