/*
 * Converts a language's Unicode texts to FENK text and finds out whether its data is installed,
 * each on demand with the result cached. The four FENK text getters share Converted, which guards
 * their caches with a lock. IsAvailable uses two atomics and a mutex common to all language
 * objects, so calls after the first successful check take no lock.
 */
#include "fenkboimp/languages/language.h"

#include "fenkbase/conversion/fenkconvert.h"
#include "sgdas/sgdas.h"
#include "sgutil/files/path.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/threads/mutex.h"
#include "sgutil/threads/mutexlock.h"

namespace fenk {

namespace {

// The languages whose conversion the symbol, the internal name and the
// display name are converted for.
constexpr uint16_t kSymbolLanguage = 3;
constexpr uint16_t kDisplayNameLanguage = 1;
constexpr int kNoMode = -1;
constexpr int kVernacularMode = 1;

}  // namespace

CLanguage::CLanguage(int index, sgutil::CSession* session) : m_index(index), m_session(session) {}

CFENKString CLanguage::Converted(CFENKString& cache, const std::u16string& text, uint16_t language,
                                 int mode) const {
  const std::lock_guard<std::mutex> lock(m_cacheLock);
  // An empty cache stands for not yet converted, so a text whose conversion is empty is converted
  // again on every call.
  if (cache.empty()) cache = ConvertAsciiToFENK(m_session, text, language, mode);
  return cache;
}

CFENKString CLanguage::GetFENKSymbol() const {
  return Converted(m_fenkSymbol, m_symbol, kSymbolLanguage, kNoMode);
}

CFENKString CLanguage::GetFENKInternalName() const {
  return Converted(m_fenkInternalName, m_internalName, kSymbolLanguage, kNoMode);
}

CFENKString CLanguage::GetFENKDisplayName() const {
  return Converted(m_fenkDisplayName, m_displayName, kDisplayNameLanguage, kNoMode);
}

CFENKString CLanguage::GetFENKVernacularName() const {
  return Converted(m_fenkVernacularName, m_vernacularName, static_cast<uint16_t>(m_index),
                   kVernacularMode);
}

bool CLanguage::IsAvailable() const {
  // The acquire load pairs with the release store below: a thread that sees this flag set also
  // sees the value stored before it, which is why m_available can be read relaxed.
  if (m_availabilityKnown.load(std::memory_order_acquire)) {
    return m_available.load(std::memory_order_relaxed);
  }
  sgutil::CMutexLock lock(GetLanguageAvailabilityMutex());
  // Another thread may have finished the check while this one waited for the mutex.
  if (!m_availabilityKnown.load(std::memory_order_acquire)) {
    sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetDefaultSession();
    const bool available = sgdas::GetRedirector(session)->Exists(
        u"LANGUAGE", sgutil::CPath::Combine(m_symbol, u"ALPHABET"));
    m_available.store(available, std::memory_order_relaxed);
    m_availabilityKnown.store(true, std::memory_order_release);
  }
  return m_available.load(std::memory_order_relaxed);
}

sgutil::CMutex& GetLanguageAvailabilityMutex() {
  static sgutil::CMutex mutex(0);
  return mutex;
}

}  // namespace fenk
