/*
 * Hands out the session's language, script, normalising and Bible services, asking the
 * configuration modules first and falling back on standard objects. A getter passes a registrar to
 * the modules' exports, and the registrar stores what a module offers in a slot or table of
 * SServices, which keeps it for later calls. Per-language services hang on a list of entries sized
 * once from the languages information. A kind's mutex stays locked while modules and factories
 * run, so a supplier must not ask for the kind it is supplying. Destruction lets the modules
 * release the session, then drops the entries before the session-wide services.
 */
#include "fenkbase/system/fenkconfiguration.h"

#include <map>
#include <mutex>
#include <string>

#include "fenkbase/conversion/standardfenkcharcaseconversion.h"
#include "fenkbase/conversion/standardfenkencodingconversion.h"
#include "fenkbase/conversion/standardfenknormalize.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkbase/system/fenkconfigurationmodule.h"
#include "fenkboimp/bible/biblecluesinfo.h"
#include "fenkboimp/bible/elqbiblebooknameinfo.h"
#include "fenkboimp/bible/elqbiblebookprefaceinfo.h"
#include "fenkboimp/bible/elqbibleinfo.h"
#include "fenkboimp/bible/elqbibleverseformatinfo.h"
#include "fenkboimp/languages/environmentlanguageconverter.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/languagecharacterinfo.h"
#include "fenkboimp/languages/languagesinfo.h"
#include "fenkboimp/scripts/scriptsinfo.h"
#include "fenkboimp/text/stringcompare.h"
#include "sgdas/sgdas.h"
#include "sgutil/messages/trace.h"

namespace fenk {

// ThrowMissingFunctionality raises this without a text of its own; the two language checks pass a
// message that names the language index.
SG_DEFINE_EXCEPTION(CFENKConfigurationInvalidException, sgutil::CResourceException,
                    u"The configuration for the FENK system is missing functionality.");

// The text names the version asked for, so a request for "X" ends in "named 'X'.".
CFENKConfigurationUnsupportedBibleVersionException::
    CFENKConfigurationUnsupportedBibleVersionException(const std::u16string& version,
                                                       const std::u16string& sourceFile,
                                                       int32_t line)
    : sgutil::CResourceException(
          u"The FENK configuration does not support a bible version named '" + version + u"'.",
          sourceFile, line) {}

namespace {

using sgutil::TMngPointer;

constexpr char16_t kLocatingCategory[] = u"\\\\fenk\\FENKInitialization\\LocatingConfigPlugIns";

// The digits are plain ASCII, so widening them one by one yields valid UTF-16: 12 becomes u"12".
std::u16string Decimal(uint32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// Being noreturn, it lets callers go on to use a pointer after testing it for null, without a
// return of their own.
[[noreturn]] void ThrowMissingFunctionality() { SG_THROW(CFENKConfigurationInvalidException); }

// A service of which the session has one: built once, then read without a
// lock.
template <class T>
struct TSlot {
  // Held during the whole first build, module calls included, so two threads cannot both build the
  // service.
  std::mutex mutex;
  // Set only after object is filled. A reader that sees true may use object without the lock,
  // which holds only as long as nothing changes object afterwards.
  std::atomic<bool> built{false};
  TMngPointer<T> object;
};

// Services by name, read and written under the kind's lock.
template <class T>
using TNamedTable = std::map<std::u16string, TMngPointer<T>>;

// Adapts a slot to the interface a module calls. The interface type is published as
// RegistrarInterface because the service templates derive the export's function type from it.
template <class Interface, class T>
class TSlotRegistrar : public Interface {
 public:
  using RegistrarInterface = Interface;
  explicit TSlotRegistrar(TMngPointer<T>& slot) : m_slot(slot) {}
  // A second call replaces the first object, so when several modules register, the last one wins.
  void Register(const TMngPointer<T>& object) override { m_slot = object; }

 private:
  // Refers to the caller's slot, so the registrar must not outlive it and may be used only while
  // the slot's mutex is held.
  TMngPointer<T>& m_slot;
};

// Adapts a table in the same way. The entry goes under the name the module passes, which need not
// be the one that was asked for; the getters therefore look the requested name up again
// afterwards.
template <class Interface, class T>
class TTableRegistrar : public Interface {
 public:
  using RegistrarInterface = Interface;
  explicit TTableRegistrar(TNamedTable<T>& table) : m_table(table) {}
  void Register(const TMngPointer<T>& object, const std::u16string& name) override {
    m_table[name] = object;
  }

 protected:
  // Protected rather than private so that the normaliser's registrar can add further names.
  TNamedTable<T>& m_table;
};

// The registrars handed to the configuration modules, one for each kind of
// service.
#define FENK_SLOT_LOADER(Loader, Registrar, T)               \
  class Loader final : public TSlotRegistrar<Registrar, T> { \
   public:                                                   \
    using TSlotRegistrar::TSlotRegistrar;                    \
  }
#define FENK_TABLE_LOADER(Loader, Registrar, T)               \
  class Loader final : public TTableRegistrar<Registrar, T> { \
   public:                                                    \
    using TTableRegistrar::TTableRegistrar;                   \
  }
FENK_SLOT_LOADER(CFENKCharCaseConversionLoader, IRegisterFENKCharCaseConversion,
                 IFENKCharCaseConversion);
FENK_SLOT_LOADER(CFENKEncodingConversionLoader, IRegisterFENKEncodingConversion,
                 IFENKEncodingConversion);
FENK_SLOT_LOADER(CScriptsInfoLoader, IRegisterScriptsInfo, IScriptsInfo);
FENK_SLOT_LOADER(CLanguagesInfoLoader, IRegisterLanguagesInfo, ILanguagesInfo);
FENK_SLOT_LOADER(CEnvironmentLanguageConverterLoader, IRegisterEnvironmentLanguageConverter,
                 IEnvironmentLanguageConverter);
FENK_SLOT_LOADER(CLanguageCharacterInfoLoader, IRegisterLanguageCharacterInfo,
                 ILanguageCharacterInfo);
FENK_SLOT_LOADER(CStringCompareLoader, IRegisterStringCompare, IStringCompare);
FENK_TABLE_LOADER(CBibleInfoLoader, IRegisterBibleInfo, IBibleInfo);
FENK_TABLE_LOADER(CBibleCluesInfoLoader, IRegisterBibleCluesInfo, IBibleCluesInfo);
FENK_TABLE_LOADER(CBibleBookPrefaceInfoLoader, IRegisterBibleBookPrefaceInfo,
                  IBibleBookPrefaceInfo);
FENK_TABLE_LOADER(CBibleBookNameInfoLoader, IRegisterBibleBookNameInfo, IBibleBookNameInfo);
FENK_TABLE_LOADER(CBibleVerseFormatInfoLoader, IRegisterBibleVerseFormatInfo,
                  IBibleVerseFormatInfo);
#undef FENK_SLOT_LOADER
#undef FENK_TABLE_LOADER

// A normaliser is also known by its own name and by its kind.
class CFENKNormalizeLoader final : public TTableRegistrar<IRegisterFENKNormalize, IFENKNormalize> {
 public:
  using TTableRegistrar::TTableRegistrar;
  // An object registered as "a" whose own name is "a" and whose kind is "b" ends up under "a" and
  // "b", both sharing it. An entry already present under one of these names is replaced.
  void Register(const TMngPointer<IFENKNormalize>& object, const std::u16string& name) override {
    m_table[name] = object;
    // A null object is stored but has no name or kind to ask for; Find treats its entry like a
    // missing one.
    if (object.Get() == nullptr) return;
    for (const std::u16string& other : {object->GetName(), object->GetKind()}) {
      if (other != name) m_table[other] = object;
    }
  }
};

// Returns a borrowed pointer; the table keeps the object. A missing name and an entry holding null
// both give null. The caller must hold the table's lock, as another thread may be inserting.
template <class T>
T* Find(TNamedTable<T>& table, const std::u16string& name) {
  const auto found = table.find(name);
  return found == table.end() ? nullptr : found->second.Get();
}

// Calls the export of every module that has it, in order, until one
// answers true when stopAtTrue; returns whether any answered true.
template <class Function, class Call>
bool AskModules(const ConfigurationModuleList& modules, const char16_t* exportName, bool stopAtTrue,
                Call call) {
  // With modules answering false, true, true, stopAtTrue calls the first two and leaves the third
  // unasked; otherwise all three are called. Both ways return true.
  bool any = false;
  for (const TMngPointer<sgutil::CDynamicModuleLoader>& module : modules) {
    if (!module->HasProcedure(exportName)) continue;
    // The cast checks nothing: Function must match the signature with which modules export this
    // name.
    const auto function = reinterpret_cast<Function>(module->GetProcedure(exportName));
    if (function == nullptr) continue;
    if (call(function)) {
      any = true;
      if (stopAtTrue) break;
    }
  }
  return any;
}

// The texts traced for one module's answer. Only the pointers are kept, so the getters pass string
// literals.
struct STraceTexts {
  const char16_t* provided;
  const char16_t* unavailable;
};

}  // namespace

// All that is kept for one language. The flags belong to this language alone, but the mutexes
// guarding the members are in SServices, one for each kind of service and shared by all languages.
class CFENKConfiguration::CLanguageEntry {
 public:
  explicit CLanguageEntry(uint16_t index) : language(index) {}

  const uint16_t language;
  // Goes from false to true once and is not taken back here; an unavailable language stays false
  // and is tested again on the next request.
  std::atomic<bool> available{false};
  // Set after characterInfo is filled, and read before it, so that later calls need no lock;
  // collationBuilt does the same for collation.
  std::atomic<bool> characterInfoBuilt{false};
  std::atomic<bool> collationBuilt{false};
  // Declared in the order of creation, destroyed in reverse.
  TMngPointer<ILanguageCharacterInfo> characterInfo;
  TMngPointer<IStringCompare> collation;
  // This table and the three below are keyed by Bible version and can grow with each new version,
  // so they are read under their kind's mutex too and have no built flag.
  TNamedTable<IBibleCluesInfo> clues;
  TNamedTable<IBibleBookPrefaceInfo> prefaces;
  TNamedTable<IBibleBookNameInfo> bookNames;
  TNamedTable<IBibleVerseFormatInfo> verseFormats;
};

struct CFENKConfiguration::SServices {
  // Declared so that the per-language services, which refer to the
  // scripts information, go before it.
  TSlot<IFENKCharCaseConversion> caseConversion;
  TSlot<IFENKEncodingConversion> encodingConversion;
  TSlot<IScriptsInfo> scripts;
  TSlot<ILanguagesInfo> languages;
  TSlot<IEnvironmentLanguageConverter> environmentConverter;

  // Guards the table itself as well as the building of its entries, like bibleMutex below.
  std::mutex normalizeMutex;
  TNamedTable<IFENKNormalize> normalizers;
  std::mutex bibleMutex;
  TNamedTable<IBibleInfo> bibles;

  // The mutexes from here to verseFormatsMutex serve every language: building collations for
  // languages 0 and 1 happens one after the other, while a collation and a clues object can be
  // built at the same time. A service mutex is taken before availabilityMutex; taking them the
  // other way round could deadlock.
  std::mutex availabilityMutex;
  std::mutex characterInfoMutex;
  std::mutex collationMutex;
  std::mutex cluesMutex;
  std::mutex prefacesMutex;
  std::mutex bookNamesMutex;
  std::mutex verseFormatsMutex;

  std::mutex entriesMutex;
  // Borrowed view of the list that entries owns, stored once the list is complete. Readers go
  // through it without a lock, so the list must not change after publication.
  std::atomic<std::vector<std::unique_ptr<CLanguageEntry>>*> published{nullptr};
  std::unique_ptr<std::vector<std::unique_ptr<CLanguageEntry>>> entries;
};

namespace {

// One service of the session: the modules are all asked (each may store
// into the slot), each answer traced; the standard object fills a slot
// they left empty.
template <class Loader, class T, class Make>
T* SingleService(TSlot<T>& slot, const ConfigurationModuleList& modules, sgutil::CSession* session,
                 const char16_t* exportName, const STraceTexts& texts, Make make) {
  // The acquire pairs with the release store at the end: whoever sees true here also sees the
  // finished object.
  if (slot.built.load(std::memory_order_acquire)) return slot.object.Get();
  const std::lock_guard<std::mutex> lock(slot.mutex);
  // Another thread may have finished the build while this one waited for the mutex. Relaxed order
  // is enough because the mutex already orders the two threads.
  if (slot.built.load(std::memory_order_relaxed)) return slot.object.Get();
  // The registrar is a local object, so a module may use it during the call but must not keep the
  // pointer.
  Loader registrar(slot.object);
  AskModules<FRegisterService<typename Loader::RegistrarInterface>>(
      modules, exportName, false, [&](auto function) {
        const bool provided = function(&registrar, session);
        sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kLocatingCategory,
                              provided ? texts.provided : texts.unavailable);
        return provided;
      });
  // Decided by the slot and not by the answers: an object stored by a module that answered false
  // is used, and an answer of true without an object still gets the standard one.
  if (slot.object.Get() == nullptr) slot.object = TMngPointer<T>(make());
  // Reached only when nothing threw. After an exception the flag stays false, and the next call
  // asks the modules again.
  slot.built.store(true, std::memory_order_release);
  return slot.object.Get();
}

}  // namespace

// Asks no module yet; services are built on first request. The session is kept as a plain pointer
// and is used again in the destructor, so it must outlive the configuration.
CFENKConfiguration::CFENKConfiguration(const ConfigurationModuleList& modules,
                                       sgutil::CSession* session)
    : m_session(session), m_modules(modules), m_services(std::make_unique<SServices>()) {}

CFENKConfiguration::~CFENKConfiguration() {
  // The modules are told while all services still exist, since a release export may concern
  // objects the module supplied.
  for (const TMngPointer<sgutil::CDynamicModuleLoader>& module : m_modules) {
    try {
      if (!module->HasProcedure(kReleaseExport)) continue;
      if (const auto release =
              reinterpret_cast<FReleaseConfiguration>(module->GetProcedure(kReleaseExport))) {
        release(m_session);
      }
    } catch (const std::exception&) {
      // A module that cannot be asked does not keep the others from
      // releasing the session.
    }
  }
  // The entries go first because standard character information refers to the scripts information
  // in the other services. Doing both here, before the members are destroyed, lets go of
  // module-supplied objects while m_modules is still usable.
  m_services->entries.reset();
  m_services.reset();
}

// As with the other session-wide getters, the returned pointer is borrowed from the slot and ends
// with the configuration. The factory runs only when the modules leave the slot empty.
IFENKCharCaseConversion* CFENKConfiguration::GetCharCaseConversion() {
  return SingleService<CFENKCharCaseConversionLoader>(
      m_services->caseConversion, m_modules, m_session, kRegisterFENKCharCaseConversionExport,
      {u"FENK character case conversion functionality provided by Plug-In",
       u"FENK character case conversion functionality unavailable from Plug-In"},
      [&] { return new CStandardFENKCharCaseConversion(m_session); });
}

IFENKEncodingConversion* CFENKConfiguration::GetEncodingConversion() {
  return SingleService<CFENKEncodingConversionLoader>(
      m_services->encodingConversion, m_modules, m_session, kRegisterFENKEncodingConversionExport,
      {u"FENK encoding conversion functionality provided by Plug-In",
       u"FENK encoding conversion functionality unavailable from Plug-In"},
      [&] { return new CStandardFENKEncodingConversion(m_session); });
}

// The first request for a language entry comes here with entriesMutex held. A supplier of this
// service must therefore not ask for a per-language service, which would lead back to the mutexes
// already locked by its own thread.
ILanguagesInfo* CFENKConfiguration::GetLanguagesInfo() {
  return SingleService<CLanguagesInfoLoader>(
      m_services->languages, m_modules, m_session, kRegisterLanguagesInfoExport,
      {u"FENK Languages information functionality provided by Plug-In",
       u"FENK Languages information functionality unavailable from Plug-In"},
      [&] { return new CLanguagesInfo(m_session); });
}

// Also called while characterInfoMutex is held, when standard character information is built, so a
// scripts supplier must not ask for character information.
IScriptsInfo* CFENKConfiguration::GetScriptsInfo() {
  return SingleService<CScriptsInfoLoader>(
      m_services->scripts, m_modules, m_session, kRegisterScriptsInfoExport,
      {u" FENK Scripts information functionality provided by Plug-In",
       u" FENK Scripts information functionality unavailable from Plug-In"},
      [&] { return new CScriptsInfo(m_session); });
}

IEnvironmentLanguageConverter* CFENKConfiguration::GetEnvironmentLanguageConverter() {
  return SingleService<CEnvironmentLanguageConverterLoader>(
      m_services->environmentConverter, m_modules, m_session,
      kRegisterEnvironmentLanguageConverterExport,
      {u"Environment language converter functionality provided by Plug-In",
       u"Environment language converter functionality unavailable from Plug-In"},
      [&] { return new CEnvironmentLanguageConverter(m_session); });
}

// Looks up, asks all modules, then falls back on the two standard normalisers. All of it runs
// under normalizeMutex, since a registration may insert several names. A name nobody knows throws
// and is asked for again next time.
IFENKNormalize* CFENKConfiguration::GetNormalize(const std::u16string& name) {
  SServices& services = *m_services;
  const std::lock_guard<std::mutex> lock(services.normalizeMutex);
  if (IFENKNormalize* found = Find(services.normalizers, name)) return found;
  CFENKNormalizeLoader registrar(services.normalizers);
  const bool supplied = AskModules<FRegisterNamedService<IRegisterFENKNormalize>>(
      m_modules, kRegisterFENKNormalizeExport, false,
      [&](auto function) { return function(&registrar, m_session, &name); });
  // The standard objects are stored directly, not through the registrar, so they are found under
  // the requested name only and not under their kind.
  if (!supplied) {
    if (IsStandardIndexedWordNormalizeName(name)) {
      services.normalizers[name] =
          TMngPointer<IFENKNormalize>(new CStandardFENKNormalizeForIndexedWord(m_session));
    } else if (IsStandardFindNormalizeName(name)) {
      services.normalizers[name] =
          TMngPointer<IFENKNormalize>(new CStandardFENKNormalizeForFind(m_session));
    }
  }
  // Looked up again because a module may have answered true yet registered nothing, or something
  // under another name; that ends as missing functionality.
  IFENKNormalize* normalize = Find(services.normalizers, name);
  if (normalize == nullptr) ThrowMissingFunctionality();
  return normalize;
}

// Unlike the normalisers, the first module that answers true settles the matter. Without one,
// kELQVersionName gets the standard object and any other version is refused with an exception
// naming it.
IBibleInfo* CFENKConfiguration::GetBibleInfo(const std::u16string& version) {
  SServices& services = *m_services;
  const std::lock_guard<std::mutex> lock(services.bibleMutex);
  if (IBibleInfo* found = Find(services.bibles, version)) return found;
  CBibleInfoLoader registrar(services.bibles);
  const bool supplied = AskModules<FRegisterNamedService<IRegisterBibleInfo>>(
      m_modules, kRegisterBibleInfoExport, true,
      [&](auto function) { return function(&registrar, m_session, &version); });
  if (!supplied) {
    if (version != kELQVersionName) {
      SG_THROW(CFENKConfigurationUnsupportedBibleVersionException, version);
    }
    services.bibles[version] = TMngPointer<IBibleInfo>(new CELQBibleInfo(m_session));
  }
  IBibleInfo* bible = Find(services.bibles, version);
  if (bible == nullptr) ThrowMissingFunctionality();
  return bible;
}

bool CFENKConfiguration::IsLanguageAvailable(uint16_t language) {
  // Remembers just one language, the last found available, which spares repeated questions about
  // the same one. Relaxed order suffices because the number stands alone and guards no other data.
  if (m_lastAvailable.load(std::memory_order_relaxed) == language) return true;
  bool available = AskModules<FIsLanguageAvailable>(
      m_modules, kIsLanguageAvailableExport, true,
      [&](auto function) { return function(language, m_session); });
  // Without a module's yes, the language counts as available when its alphabet exists in the
  // session's DAS: for a symbol "e" the name looked up is "e\ALPHABET".
  if (!available) {
    const TMngPointer<ILanguage> entry = GetLanguagesInfo()->GetLanguage(language);
    available = sgdas::GetRedirector(m_session)->Exists(kLanguageDASKey,
                                                        entry->GetSymbol() + u"\\ALPHABET");
  }
  // A negative answer is not remembered, so a language that becomes available later is noticed on
  // the next call.
  if (available) m_lastAvailable.store(language, std::memory_order_relaxed);
  return available;
}

// Turns a language index into its entry, building the whole list on the first call. The reference
// stays valid until the destructor because the list does not change once published.
CFENKConfiguration::CLanguageEntry& CFENKConfiguration::GetLanguageEntry(uint16_t language) {
  SServices& services = *m_services;
  auto* entries = services.published.load(std::memory_order_acquire);
  if (entries == nullptr) {
    const std::lock_guard<std::mutex> lock(services.entriesMutex);
    entries = services.published.load(std::memory_order_relaxed);
    if (entries == nullptr) {
      const int count = GetLanguagesInfo()->GetLanguageCount();
      // Filled locally first, so an exception on the way publishes nothing and the next call
      // starts afresh. The entries are held by pointer because their atomics make them impossible
      // to move when the vector grows.
      auto made = std::make_unique<std::vector<std::unique_ptr<CLanguageEntry>>>();
      for (int index = 0; index < count; ++index) {
        made->push_back(std::make_unique<CLanguageEntry>(static_cast<uint16_t>(index)));
      }
      entries = made.get();
      services.entries = std::move(made);
      // Comes after the list is complete and owned; the release order makes its contents visible
      // to readers that load the pointer without the mutex.
      services.published.store(entries, std::memory_order_release);
    }
  }
  // Valid indices run from 0 to the count less one: with three languages, 2 is accepted and 3
  // throws. With a count of zero or less, every index throws.
  if (language >= entries->size()) {
    SG_THROW(CFENKConfigurationInvalidException,
             u"Language index '" + Decimal(language) + u"' is not supported by the system.");
  }
  return *(*entries)[language];
}

// Returns quietly or throws. It runs inside the build of a service, with that service's mutex
// already held, and only when no module supplied the service.
void CFENKConfiguration::CheckAvailable(CLanguageEntry& entry) {
  if (entry.available.load(std::memory_order_acquire)) return;
  const std::lock_guard<std::mutex> lock(m_services->availabilityMutex);
  if (entry.available.load(std::memory_order_relaxed)) return;
  if (!IsLanguageAvailable(entry.language)) {
    SG_THROW(CFENKConfigurationInvalidException,
             u"Language index '" + Decimal(entry.language) +
                 u"' is not available currently in the system.");
  }
  // Skipped when the test above throws, so unavailability is not recorded in the entry.
  entry.available.store(true, std::memory_order_release);
}

namespace {

// A service of one language: the first module that answers true ends the
// asking; without one the language must be available and the standard
// object is built.
template <class Loader, class T, class Check, class Make>
T* LanguageService(std::mutex& mutex, std::atomic<bool>& built, TMngPointer<T>& slot,
                   const ConfigurationModuleList& modules, sgutil::CSession* session,
                   uint16_t language, const char16_t* exportName, Check check, Make make) {
  if (built.load(std::memory_order_acquire)) return slot.Get();
  const std::lock_guard<std::mutex> lock(mutex);
  if (built.load(std::memory_order_relaxed)) return slot.Get();
  Loader registrar(slot);
  const bool supplied = AskModules<FRegisterLanguageService<typename Loader::RegistrarInterface>>(
      modules, exportName, true,
      [&](auto function) { return function(&registrar, session, language); });
  // Availability matters only for the standard object; a module may serve a language that has no
  // alphabet in the DAS. The check comes before the assignment, so a failing one leaves the
  // service unbuilt and a later call tries again.
  if (!supplied) {
    check();
    slot = TMngPointer<T>(make());
  }
  // Catches a module that answered true without registering an object. The flag is still false
  // then, so the failure is not kept.
  if (slot.Get() == nullptr) ThrowMissingFunctionality();
  built.store(true, std::memory_order_release);
  return slot.Get();
}

// A Bible service of one language and version, likewise; the standard
// objects know only "ELQ".
template <class Loader, class T, class Check, class Make>
T* LanguageVersionService(std::mutex& mutex, TNamedTable<T>& table,
                          const ConfigurationModuleList& modules, sgutil::CSession* session,
                          uint16_t language, const std::u16string& version,
                          const char16_t* exportName, Check check, Make make) {
  // Locked even for a finished object, because another version may be going into the same map at
  // that moment.
  const std::lock_guard<std::mutex> lock(mutex);
  if (T* found = Find(table, version)) return found;
  Loader registrar(table);
  const bool supplied =
      AskModules<FRegisterLanguageVersionService<typename Loader::RegistrarInterface>>(
          modules, exportName, true,
          [&](auto function) { return function(&registrar, session, language, &version); });
  if (!supplied) {
    // The language is checked before the version, so when both are unsupported the exception
    // reports the language.
    check();
    if (version != kELQVersionName) {
      SG_THROW(CFENKConfigurationUnsupportedBibleVersionException, version);
    }
    table[version] = TMngPointer<T>(make());
  }
  // The module chooses the name it registers under; an object filed under another version does not
  // satisfy this request.
  T* object = Find(table, version);
  if (object == nullptr) ThrowMissingFunctionality();
  return object;
}

}  // namespace

// An index out of range throws here before any module is asked. The standard object is handed a
// reference to the scripts information, which must outlive it; the destruction order of SServices
// sees to that.
ILanguageCharacterInfo* CFENKConfiguration::GetLanguageCharacterInfo(uint16_t language) {
  CLanguageEntry& entry = GetLanguageEntry(language);
  return LanguageService<CLanguageCharacterInfoLoader>(
      m_services->characterInfoMutex, entry.characterInfoBuilt, entry.characterInfo, m_modules,
      m_session, language, kRegisterLanguageCharacterInfoExport, [&] { CheckAvailable(entry); },
      [&] { return new CLanguageCharacterInfo(language, *GetScriptsInfo()); });
}

// The standard comparison needs just the index, so it depends on neither the session nor another
// service once the language has passed its check.
IStringCompare* CFENKConfiguration::GetStringCompare(uint16_t language) {
  CLanguageEntry& entry = GetLanguageEntry(language);
  return LanguageService<CStringCompareLoader>(
      m_services->collationMutex, entry.collationBuilt, entry.collation, m_modules, m_session,
      language, kRegisterStringCompareExport, [&] { CheckAvailable(entry); },
      [&] { return new CStringCompare(language); });
}

// For a version already in the entry's table no module is asked and availability is not tested
// again; a new version goes through both steps and gets an object of its own.
IBibleCluesInfo* CFENKConfiguration::GetBibleCluesInfo(const std::u16string& version,
                                                       uint16_t language) {
  CLanguageEntry& entry = GetLanguageEntry(language);
  return LanguageVersionService<CBibleCluesInfoLoader>(
      m_services->cluesMutex, entry.clues, m_modules, m_session, language, version,
      kRegisterBibleCluesInfoExport, [&] { CheckAvailable(entry); },
      [&] { return new CBibleCluesInfo(m_session, language); });
}

// Prefaces have their own mutex and table, so building one does not hold up the clues or the book
// names of the same language.
IBibleBookPrefaceInfo* CFENKConfiguration::GetBibleBookPrefaceInfo(const std::u16string& version,
                                                                   uint16_t language) {
  CLanguageEntry& entry = GetLanguageEntry(language);
  return LanguageVersionService<CBibleBookPrefaceInfoLoader>(
      m_services->prefacesMutex, entry.prefaces, m_modules, m_session, language, version,
      kRegisterBibleBookPrefaceInfoExport, [&] { CheckAvailable(entry); },
      [&] { return new CELQBibleBookPrefaceInfo(m_session, language); });
}

// The table belongs to the language's entry, so the version alone is key enough: the same version
// in two languages gives two separate objects.
IBibleBookNameInfo* CFENKConfiguration::GetBibleBookNameInfo(const std::u16string& version,
                                                             uint16_t language) {
  CLanguageEntry& entry = GetLanguageEntry(language);
  return LanguageVersionService<CBibleBookNameInfoLoader>(
      m_services->bookNamesMutex, entry.bookNames, m_modules, m_session, language, version,
      kRegisterBibleBookNameInfoExport, [&] { CheckAvailable(entry); },
      [&] { return new CELQBibleBookNameInfo(m_session, language); });
}

// Without a supplying module, kELQVersionName in an available language yields the standard object,
// while another version throws even though the language itself is fine.
IBibleVerseFormatInfo* CFENKConfiguration::GetBibleVerseFormatInfo(const std::u16string& version,
                                                                   uint16_t language) {
  CLanguageEntry& entry = GetLanguageEntry(language);
  return LanguageVersionService<CBibleVerseFormatInfoLoader>(
      m_services->verseFormatsMutex, entry.verseFormats, m_modules, m_session, language, version,
      kRegisterBibleVerseFormatInfoExport, [&] { CheckAvailable(entry); },
      [&] { return new CELQBibleVerseFormatInfo(m_session, language); });
}

}  // namespace fenk
