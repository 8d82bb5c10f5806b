#pragma once
// The one object through which the program reaches the preference tree. It
// owns the root and reads a key through the scopes in order ("instance",
// "configuration", "default" unless an order is set for the qualifier or
// the key), taking the first scope whose node holds a value of the asked
// type. Made on first use; needs a registered product. The application calls
// Shutdown before its globals go, so that the registry is written while it
// is still there. User-interface thread only.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "appframework/preferences/ipreferences.h"
#include "appframework/preferences/scopecontexts.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

using TScopeContexts = std::vector<sgutil::TMngPointer<IScopeContext>>;
using TPreferenceNodes = std::vector<sgutil::TMngPointer<IEclipsePreferences>>;

class IPreferencesService {
 public:
  virtual ~IPreferencesService() = default;
  // The first node that holds the key as text answers; empty entries are skipped.
  virtual std::u16string Get(const std::u16string& key, const std::u16string& defaultValue,
                             const TPreferenceNodes& nodes) = 0;
  // An empty contexts list walks the lookup order of (qualifier, key).
  virtual bool GetBoolean(const std::u16string& qualifier, const std::u16string& key,
                          bool defaultValue, const TScopeContexts& contexts) = 0;
  virtual std::vector<uint8_t> GetByteArray(const std::u16string& qualifier,
                                            const std::u16string& key,
                                            const std::vector<uint8_t>& defaultValue,
                                            const TScopeContexts& contexts) = 0;
  // The order stored for exactly (qualifier, key); empty when none.
  virtual std::vector<std::u16string> GetDefaultLookupOrder(const std::u16string& qualifier,
                                                            const std::u16string& key) = 0;
  virtual double GetDouble(const std::u16string& qualifier, const std::u16string& key,
                           double defaultValue, const TScopeContexts& contexts) = 0;
  virtual float GetFloat(const std::u16string& qualifier, const std::u16string& key,
                         float defaultValue, const TScopeContexts& contexts) = 0;
  virtual int32_t GetInt(const std::u16string& qualifier, const std::u16string& key,
                         int32_t defaultValue, const TScopeContexts& contexts) = 0;
  virtual int32_t GetLong(const std::u16string& qualifier, const std::u16string& key,
                          int32_t defaultValue, const TScopeContexts& contexts) = 0;
  // The order of (qualifier, key), else of (qualifier, empty key), else the default order.
  virtual std::vector<std::u16string> GetLookupOrder(const std::u16string& qualifier,
                                                     const std::u16string& key) = 0;
  virtual sgutil::TMngPointer<IEclipsePreferences> GetRootNode() = 0;
  virtual std::u16string GetString(const std::u16string& qualifier, const std::u16string& key,
                                   const std::u16string& defaultValue,
                                   const TScopeContexts& contexts) = 0;
  // An empty order removes the entry; a scope name without a registered
  // context factory throws sgutil::CLogicException.
  virtual void SetDefaultLookupOrder(const std::u16string& qualifier, const std::u16string& key,
                                     const std::vector<std::u16string>& order) = 0;
};

namespace internal {

class CPreferencesService : public IPreferencesService {
 public:
  // Throws std::out_of_range when no product is registered.
  CPreferencesService();
  ~CPreferencesService() override;
  CPreferencesService(const CPreferencesService&) = delete;
  CPreferencesService& operator=(const CPreferencesService&) = delete;

  // Made on the first call; a failed construction is tried again next time.
  static sgutil::TMngPointer<CPreferencesService> GetPreferencesService();
  // Flushes every registry node of the tree. The service and its tree stay,
  // so that stores and nodes taken before remain usable and later calls of
  // GetPreferencesService answer the same service (with its defaults); puts
  // still write through at once, but no node writes anything when it is
  // destroyed at exit, when the registry may be gone. Registry failures are
  // swallowed: the values that could not be written stay as they were.
  // Calling it again flushes again.
  static void Shutdown();
  // True from the first Shutdown on.
  static bool IsShutDown();
  // Shuts down and lets the service and its tree go, so that the next
  // GetPreferencesService makes a new one. For test programs that give each
  // test a registry of its own: nothing taken from the old tree may be used
  // afterwards.
  static void ReleaseForNextTest();

  std::u16string Get(const std::u16string& key, const std::u16string& defaultValue,
                     const TPreferenceNodes& nodes) override;
  bool GetBoolean(const std::u16string& qualifier, const std::u16string& key, bool defaultValue,
                  const TScopeContexts& contexts) override;
  std::vector<uint8_t> GetByteArray(const std::u16string& qualifier, const std::u16string& key,
                                    const std::vector<uint8_t>& defaultValue,
                                    const TScopeContexts& contexts) override;
  std::vector<std::u16string> GetDefaultLookupOrder(const std::u16string& qualifier,
                                                    const std::u16string& key) override;
  double GetDouble(const std::u16string& qualifier, const std::u16string& key, double defaultValue,
                   const TScopeContexts& contexts) override;
  float GetFloat(const std::u16string& qualifier, const std::u16string& key, float defaultValue,
                 const TScopeContexts& contexts) override;
  int32_t GetInt(const std::u16string& qualifier, const std::u16string& key, int32_t defaultValue,
                 const TScopeContexts& contexts) override;
  int32_t GetLong(const std::u16string& qualifier, const std::u16string& key, int32_t defaultValue,
                  const TScopeContexts& contexts) override;
  std::vector<std::u16string> GetLookupOrder(const std::u16string& qualifier,
                                             const std::u16string& key) override;
  sgutil::TMngPointer<IEclipsePreferences> GetRootNode() override { return m_root; }
  std::u16string GetString(const std::u16string& qualifier, const std::u16string& key,
                           const std::u16string& defaultValue,
                           const TScopeContexts& contexts) override;
  void SetDefaultLookupOrder(const std::u16string& qualifier, const std::u16string& key,
                             const std::vector<std::u16string>& order) override;

 private:
  // The node of the first context that holds the key by the test; null when none.
  IEclipsePreferences* FindHolder(const std::u16string& qualifier, const std::u16string& key,
                                  const TScopeContexts& contexts,
                                  bool (*holds)(IEclipsePreferences*, const std::u16string&));
  TScopeContexts LookupContexts(const std::u16string& qualifier, const std::u16string& key);
  void FlushTree();

  std::map<std::pair<std::u16string, std::u16string>, std::vector<std::u16string>> m_lookupOrders;
  sgutil::TMngPointer<IEclipsePreferences> m_root;
  std::vector<std::u16string> m_defaultLookupOrder;
  TScopeContexts m_defaultLookupContexts;
};

}  // namespace internal
}  // namespace appframework
