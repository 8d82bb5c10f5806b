/*
 * Builds a library's theme and view collections by listing its files, asking a maker for a factory
 * per file and reading the names from all factories at once, while the items themselves wait until
 * they are asked for. Both collection classes are thin fronts on TLazyItems, which keeps
 * factories, names and item slots in parallel, so that one index means the same item in each. The
 * order of calls is fixed: add the factories, seal, and only then read names or get items. After
 * sealing only the item slots still change.
 */
#include "ure/views/libraryitemcollections.h"

#include <atomic>
#include <memory>
#include <stdexcept>

#include "fenkbase/conversion/unicodeconversion.h"
#include "sgdas/istreambuffercreator.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/files/path.h"
#include "sgutil/text/stringutil.h"
#include "sgutil/threads/mutex.h"
#include "sgutil/threads/mutexlock.h"
#include "ure/collections/ilibrary.h"
#include "ure/views/ilibrarytheme.h"
#include "ure/views/ilibraryview.h"
#include "ure/views/librarytheme.h"

namespace ure {

namespace {

// Collects the matching names while the redirector enumerates a folder. Only the found name is
// lowered before the comparison, so the extension handed in has to be lower case already, as
// ".theme" and ".view" are.
class CExtensionWalker : public sgdas::ISubKeyNameProcessor {
 public:
  explicit CExtensionWalker(const std::u16string& extension) : m_extension(extension) {}
  bool ProcessSubKeyName(const std::u16string& name) override {
    const std::u16string extension = sgutil::CPath::GetExtension(name);
    // A backslash means that the name lies in a folder further down. With ".theme" as the
    // extension, "Dark.THEME" is taken and "old\Dark.theme" is not.
    if (name.find(u'\\') == std::u16string::npos &&
        sgutil::ToLowerSubstring(extension, 0, extension.size()) == m_extension) {
      names.push_back(name);
    }
    return true;
  }
  bool EnumerationFinished() override { return true; }
  std::vector<std::u16string> names;

 private:
  std::u16string m_extension;
};

// The named items of a collection, each made on its first request.
template <class Item, class Factory>
class TLazyItems {
 public:
  void Add(const sgutil::TMngPointer<Factory>& factory) { m_factories.push_back(factory); }
  // Has to run once, after the last Add: the slots are allocated for the factories present now,
  // and Get checks its index against the factory count, so a factory added later would have no
  // slot. Asking a factory for both names in a row lets one that keeps them read its file once.
  void Seal() {
    for (auto& factory : m_factories) {
      m_names.push_back(factory->GetName());
      m_displayNames.push_back(factory->GetDisplayName());
    }
    m_items = std::make_unique<SItem[]>(m_factories.size());
  }
  bool Empty() const { return m_factories.empty(); }
  uint32_t Count() const { return static_cast<uint32_t>(m_factories.size()); }
  fenk::CFENKString Name(uint32_t index) const { return m_names.at(index); }
  fenk::CFENKString DisplayName(uint32_t index) const { return m_displayNames.at(index); }
  const std::vector<fenk::CFENKString>& DisplayNames() const { return m_displayNames; }
  // Uses double-checked locking, so that a call for a finished item takes no lock and a slow
  // Create holds up only callers of the same index.
  sgutil::TMngPointer<Item> Get(uint32_t index) {
    if (index >= Count()) throw std::out_of_range("library item index past the collection");
    SItem& item = m_items[index];
    // The acquire here pairs with the release store below: a thread that sees true also sees the
    // finished item pointer.
    if (!item.made.load(std::memory_order_acquire)) {
      sgutil::CMutexLock lock(item.lock);
      // Another thread may have made the item while this one waited. Relaxed order is enough
      // because the lock already orders the two.
      if (!item.made.load(std::memory_order_relaxed)) {
        item.item = m_factories[index]->Create();
        // Set only after Create has returned, so an exception leaves the slot unmade. Setting it
        // earlier would let other threads read an empty pointer.
        item.made.store(true, std::memory_order_release);
      }
    }
    return item.item;
  }

 private:
  // A mutex and an atomic can't be moved, which is why the slots live in an array of fixed size
  // and not in a vector.
  struct SItem {
    sgutil::TMngPointer<Item> item;
    sgutil::CMutex lock{0};
    std::atomic<bool> made{false};
  };
  std::unique_ptr<SItem[]> m_items;
  std::vector<sgutil::TMngPointer<Factory>> m_factories;
  std::vector<fenk::CFENKString> m_names;
  std::vector<fenk::CFENKString> m_displayNames;
};

// Adds the factory of the library's own file when it exists, then those of
// the folder's files.
template <class Items, class MakeFactory>
void AddFileFactories(sgutil::CSession* session, const SLibraryItemFiles& files,
                      const std::u16string& extension, Items& items, MakeFactory make) {
  // A file without a factory leaves no gap in the numbering: if the maker refuses the first of
  // three files, the other two get the indexes 0 and 1.
  const auto add = [&](const std::u16string& key, const std::u16string& path) {
    auto factory = make(key, path);
    if (!(factory == nullptr)) items.Add(factory);
  };
  if (sgdas::GetRedirector(session)->Exists(files.fileKey, files.filePath)) {
    add(files.fileKey, files.filePath);
  }
  for (const std::u16string& name :
       FindItemFiles(session, files.folderKey, files.folderPath, extension)) {
    // The names found are relative to the folder, while the maker needs a path that can be opened
    // under the folder's key.
    add(files.folderKey, sgutil::CPath::Combine(files.folderPath, name));
  }
}

class CLibraryThemeCollection : public ILibraryThemeCollection {
 public:
  CLibraryThemeCollection(sgutil::CSession* session, const SLibraryItemFiles& files,
                          const ThemeFactoryMaker& maker) {
    AddFileFactories(session, files, u".theme", m_items, maker);
    // Tests the factories and not the files, so the built-in theme also steps in when the maker
    // refused every file. It must be added before sealing to get a slot.
    if (m_items.Empty()) {
      m_items.Add(
          sgutil::TMngPointer<ILibraryThemeFactory>(new CSystemLibraryThemeFactory(session)));
    }
    m_items.Seal();
  }
  uint32_t GetThemeCount() override { return m_items.Count(); }
  fenk::CFENKString GetThemeName(uint32_t index) override { return m_items.Name(index); }
  fenk::CFENKString GetThemeDisplayName(uint32_t index) override {
    return m_items.DisplayName(index);
  }
  sgutil::TMngPointer<ILibraryTheme> GetTheme(uint32_t index) override {
    return m_items.Get(index);
  }

 private:
  TLazyItems<ILibraryTheme, ILibraryThemeFactory> m_items;
};

class CLibraryViewCollection : public ILibraryViewCollection {
 public:
  CLibraryViewCollection(sgutil::CSession* session, const SLibraryItemFiles& files,
                         ILibrary* library, const ViewFactoryMaker& maker) {
    // The wrapper adds the library to the two arguments that AddFileFactories supplies. There is
    // no fallback here: without view files the count is 0 and every GetView throws
    // std::out_of_range.
    AddFileFactories(session, files, u".view", m_items,
                     [&](const std::u16string& key, const std::u16string& path) {
                       return maker(key, path, library);
                     });
    m_items.Seal();
  }
  uint32_t GetViewCount() override { return m_items.Count(); }
  fenk::CFENKString GetViewName(uint32_t index) override { return m_items.Name(index); }
  fenk::CFENKString GetViewDisplayName(uint32_t index) override {
    return m_items.DisplayName(index);
  }
  sgutil::TMngPointer<ILibraryView> GetView(uint32_t index) override { return m_items.Get(index); }
  // Searches the names read at sealing, so no view is made. With equal display names the lowest
  // index wins, and index keeps its old value when nothing matches.
  bool FindView(const fenk::CFENKString& displayName, uint32_t& index) override {
    const std::vector<fenk::CFENKString>& names = m_items.DisplayNames();
    for (uint32_t i = 0; i < names.size(); ++i) {
      if (names[i] == displayName) {
        index = i;
        return true;
      }
    }
    return false;
  }

 private:
  TLazyItems<ILibraryView, ILibraryViewFactory> m_items;
};

}  // namespace

std::vector<std::u16string> FindItemFiles(sgutil::CSession* session, const std::u16string& key,
                                          const std::u16string& folder,
                                          const std::u16string& extension) {
  CExtensionWalker walker(extension);
  sgdas::GetRedirector(session)->EnumerateSubKeyNames(key, folder, walker);
  return walker.names;
}

sgutil::TMngPointer<ILibraryThemeCollection> MakeLibraryThemeCollection(
    sgutil::CSession* session, const SLibraryItemFiles& files, const ThemeFactoryMaker& maker) {
  return sgutil::TMngPointer<ILibraryThemeCollection>(
      new CLibraryThemeCollection(session, files, maker));
}

sgutil::TMngPointer<ILibraryViewCollection> MakeLibraryViewCollection(
    sgutil::CSession* session, const SLibraryItemFiles& files, ILibrary* library,
    const ViewFactoryMaker& maker) {
  return sgutil::TMngPointer<ILibraryViewCollection>(
      new CLibraryViewCollection(session, files, library, maker));
}

CLibraryThemeCollectionFactory::CLibraryThemeCollectionFactory(sgutil::CSession* session,
                                                               SLibraryItemFiles files,
                                                               ThemeFactoryMaker maker)
    : m_session(session), m_files(std::move(files)), m_maker(std::move(maker)) {}

// Each call lists the folder and reads the names again, so files added since the last call appear
// in the new collection only. The session is kept as a plain pointer and has to outlive this
// factory.
sgutil::TMngPointer<ILibraryThemeCollection> CLibraryThemeCollectionFactory::Create() {
  return MakeLibraryThemeCollection(m_session, m_files, m_maker);
}

CLibraryViewCollectionFactory::CLibraryViewCollectionFactory(sgutil::CSession* session,
                                                             SLibraryItemFiles files,
                                                             ViewFactoryMaker maker)
    : m_session(session), m_files(std::move(files)), m_maker(std::move(maker)) {}

// The library comes with the call and is not stored here, so one factory can serve several
// libraries.
sgutil::TMngPointer<ILibraryViewCollection> CLibraryViewCollectionFactory::Create(
    ILibrary* library) {
  return MakeLibraryViewCollection(m_session, m_files, library, m_maker);
}

CSystemLibraryThemeFactory::CSystemLibraryThemeFactory(sgutil::CSession* session)
    : m_session(session), m_name(fenk::ConvertWStringToFENK(session, u"SYSTEM", 0xFFFF, 0)) {}

sgutil::TMngPointer<ILibraryTheme> CSystemLibraryThemeFactory::Create() {
  auto* theme = new CLibraryTheme(m_session);
  // The managed pointer takes over before the setters run, so the theme is released if one of them
  // throws. The plain pointer stays in use because it has the concrete type with the setters.
  sgutil::TMngPointer<ILibraryTheme> made(theme);
  theme->SetTitle(m_name);
  theme->SetSymbol(m_name);
  return made;
}

}  // namespace ure
