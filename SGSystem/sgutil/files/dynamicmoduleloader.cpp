#include "sgutil/files/dynamicmoduleloader.h"

#include <unordered_map>

#include "platform/processes/module.h"
#include "platform/system/errors.h"
#include "sgutil/files/path.h"
#include "sgutil/text/stringutil.h"

namespace sgutil {

namespace internal {

// A built-in module: its procedures by name, and whether it was registered
// under its file title (then any path with that title finds it).
struct SBuiltInModule {
  bool registeredByTitle;
  std::unordered_map<std::u16string, ProcedureAddress> procedures;
};

}  // namespace internal

namespace {

constexpr char16_t kModuleNameNotSpecified[] = u"Module name is not specified.";
constexpr char16_t kProcedureNameNotSpecified[] = u"Procedure name is not specified.";
constexpr char16_t kInvalidModule[] = u"The module is invalid.";
constexpr char16_t kModuleNotFreed[] = u"The module is invalid and could not be freed.";
constexpr char16_t kBadExeFormat[] =
    u"The module could not be loaded because it is a bad EXE format.";
constexpr char16_t kUnresolvedOnLoad[] =
    u"The module could not be resolved because an expected procedure could not be found during "
    u"loading.";
// Differs from the text above by a missing word; it is the text this check
// has always given, so it is kept.
constexpr char16_t kUnresolvedOnExamine[] =
    u"The module could not be resolved because an expected procedure could not found during "
    u"loading.";
constexpr char16_t kWasNotFound[] = u" was not found.";

using ModuleTable = std::unordered_map<std::u16string, internal::SBuiltInModule>;

// Built on first use, which is normally the first registration during
// static initialisation, and destroyed at exit. Entries are never removed,
// so loaders may keep pointers to them.
ModuleTable& BuiltInModules() {
  static ModuleTable table;
  return table;
}

// The table's names in the order the modules were first registered: loaders
// that let a module build on what an earlier one registered go by it.
std::vector<std::u16string>& BuiltInModuleOrder() {
  static std::vector<std::u16string> order;
  return order;
}

std::u16string FileTitle(const std::u16string& moduleName) {
  std::u16string title;
  CPath::SplitPath(moduleName, nullptr, nullptr, &title, nullptr);
  return title;
}

// The built-in module a name stands for: the one registered under the
// name's file title (when the name is that title, or the module was
// registered by title), else the one registered under the whole name.
const internal::SBuiltInModule* FindBuiltInModule(const std::u16string& moduleName) {
  const std::u16string title = FileTitle(moduleName);
  if (title.empty()) SG_THROW(CInvalidModuleException, kInvalidModule);
  const ModuleTable& table = BuiltInModules();
  auto found = table.find(title);
  if (found != table.end() && (moduleName == title || found->second.registeredByTitle)) {
    return &found->second;
  }
  if (moduleName != title) {
    found = table.find(moduleName);
    if (found != table.end()) return &found->second;
  }
  return nullptr;
}

ProcedureAddress FindBuiltInProcedure(const internal::SBuiltInModule& module,
                                      const std::u16string& procedureName) {
  const auto found = module.procedures.find(procedureName);
  return found == module.procedures.end() ? nullptr : found->second;
}

}  // namespace

CInvalidModuleException::CInvalidModuleException(const std::u16string& message,
                                                 const std::u16string& sourceFile, int32_t line)
    : CResourceException(message, sourceFile, line) {}

CProcedureNotFoundException::CProcedureNotFoundException(const std::u16string& message,
                                                         const std::u16string& sourceFile,
                                                         int32_t line)
    : CResourceException(message, sourceFile, line) {}

CProcedureNotFoundException::CProcedureNotFoundException(const std::u16string& moduleName,
                                                         const std::u16string& procedureName,
                                                         const std::u16string& message,
                                                         const std::u16string& sourceFile,
                                                         int32_t line)
    : CResourceException(message, sourceFile, line),
      m_moduleName(moduleName),
      m_procedureName(procedureName) {}

CDynamicModuleLoader::CDynamicModuleLoader(const std::u16string& moduleName) { Load(moduleName); }

CDynamicModuleLoader::~CDynamicModuleLoader() = default;

void CDynamicModuleLoader::Load(const std::u16string& moduleName) {
  if (moduleName.empty()) SG_THROW(CLogicException, kModuleNameNotSpecified);
  const internal::SBuiltInModule* builtIn = FindBuiltInModule(moduleName);
  // A library this loader held before stays loaded, as every module does.
  m_builtIn = builtIn;
  m_module = nullptr;
  if (builtIn != nullptr) return;

  uint32_t error = platform::kErrorSuccess;
  m_module = platform::LoadModule(moduleName, platform::ModuleBinding::kResolveNow, error);
  if (m_module != nullptr) return;
  if (error == platform::kErrorProcNotFound) {
    SG_THROW_PLATFORM_FAILURE(CProcedureNotFoundException, moduleName, u"", kUnresolvedOnLoad);
  }
  SG_THROW_PLATFORM_FAILURE(CModuleNotFoundException, moduleName + kWasNotFound);
}

void CDynamicModuleLoader::Unload() {
  if (m_builtIn != nullptr) {
    m_builtIn = nullptr;
    return;
  }
  if (m_module == nullptr) return;
  void* module = m_module;
  m_module = nullptr;
  if (!platform::FreeModule(module)) {
    SG_THROW_PLATFORM_FAILURE(CInvalidModuleException, kInvalidModule);
  }
}

bool CDynamicModuleLoader::HasProcedure(const std::u16string& procedureName) const {
  if (procedureName.empty()) SG_THROW(CLogicException, kProcedureNameNotSpecified);
  if (m_builtIn != nullptr) return FindBuiltInProcedure(*m_builtIn, procedureName) != nullptr;
  if (m_module != nullptr) {
    return platform::FindProcedure(m_module, WideToNarrow(procedureName, 0)) != nullptr;
  }
  SG_THROW(CInvalidModuleException, kInvalidModule);
}

ProcedureAddress CDynamicModuleLoader::GetProcedure(const std::u16string& procedureName) const {
  if (procedureName.empty()) SG_THROW(CLogicException, kProcedureNameNotSpecified);
  if (m_builtIn != nullptr) return FindBuiltInProcedure(*m_builtIn, procedureName);
  if (m_module != nullptr) {
    const ProcedureAddress address =
        platform::FindProcedure(m_module, WideToNarrow(procedureName, 0));
    if (address == nullptr) {
      SG_THROW_PLATFORM_FAILURE(CProcedureNotFoundException, procedureName + kWasNotFound);
    }
    return address;
  }
  SG_THROW(CInvalidModuleException, kInvalidModule);
}

bool CDynamicModuleLoader::ModuleHasProcedure(const std::u16string& moduleName,
                                              const std::u16string& procedureName) {
  if (moduleName.empty()) SG_THROW(CLogicException, kModuleNameNotSpecified);
  if (procedureName.empty()) SG_THROW(CLogicException, kProcedureNameNotSpecified);
  if (const internal::SBuiltInModule* builtIn = FindBuiltInModule(moduleName)) {
    return FindBuiltInProcedure(*builtIn, procedureName) != nullptr;
  }

  // Converted before loading, so that nothing can throw while the library
  // is open.
  const std::string narrowName = WideToNarrow(procedureName, 0);
  uint32_t error = platform::kErrorSuccess;
  void* module = platform::LoadModule(moduleName, platform::ModuleBinding::kExamineOnly, error);
  if (module == nullptr) {
    if (error == platform::kErrorProcNotFound) {
      SG_THROW_PLATFORM_FAILURE(CProcedureNotFoundException, moduleName, u"", kUnresolvedOnExamine);
    }
    if (error == platform::kErrorBadExeFormat) {
      SG_THROW_PLATFORM_FAILURE(CInvalidModuleException, kBadExeFormat);
    }
    SG_THROW_PLATFORM_FAILURE(CModuleNotFoundException, moduleName + kWasNotFound);
  }
  const bool found = platform::FindProcedure(module, narrowName) != nullptr;
  if (!platform::FreeModule(module)) {
    SG_THROW_PLATFORM_FAILURE(CInvalidModuleException, kModuleNotFreed);
  }
  return found;
}

bool CDynamicModuleLoader::RegisterStaticProcedure(const std::u16string& moduleName,
                                                   const std::u16string& procedureName,
                                                   ProcedureAddress address, bool byTitle) {
  const internal::SBuiltInModule* existing = FindBuiltInModule(moduleName);
  if (existing != nullptr && existing->procedures.contains(procedureName)) return false;
  const std::u16string key = byTitle ? FileTitle(moduleName) : moduleName;
  // A module registered before keeps its flag.
  const auto [entry, inserted] =
      BuiltInModules().try_emplace(key, internal::SBuiltInModule{byTitle, {}});
  if (inserted) BuiltInModuleOrder().push_back(key);
  return entry->second.procedures.emplace(procedureName, address).second;
}

std::vector<std::u16string> CDynamicModuleLoader::GetStaticModuleNames() {
  return BuiltInModuleOrder();
}

}  // namespace sgutil
