/*
 * Holds the tables the workbench reads by id, in two shapes. Parts, presentation factories,
 * perspectives and preference pages keep one value for an id, overwritten by the next
 * registration; editor actions and pop-up menus gather a list of entries under a target id through
 * two shared templates. Part, perspective and presentation factories are stored uncalled and run
 * only in the Create methods, so registering makes none of their objects. Lookups use find instead
 * of operator[], so asking for an unknown id adds nothing to a table.
 */
#include "appframework/plugins/extensionregistries.h"

#include <algorithm>

#include "appframework/actions/actiondelegate.h"
#include "appframework/actions/icontributionitem.h"
#include "appframework/actions/imagedescriptor.h"

namespace appframework::ext {

namespace {

// The entry must not be null, since its target id is read at once. That id is used only here:
// changing it later does not move the entry to another list.
template <class Entry>
void AppendEntryOnce(std::map<std::u16string, std::vector<sgutil::TMngPointer<Entry>>>& entries,
                     const sgutil::TMngPointer<Entry>& entry) {
  std::vector<sgutil::TMngPointer<Entry>>& list = entries[entry->targetId];
  // Sameness is the object's address, not its id: registering A, B, A leaves A, B, while two
  // separate entries with equal ids both stay.
  const bool present = std::any_of(
      list.begin(), list.end(),
      [&](const sgutil::TMngPointer<Entry>& listed) { return listed.Get() == entry.Get(); });
  if (!present) list.push_back(entry);
}

// Returns a copy of the list, so a caller may go on iterating while further entries are
// registered; it does not see those until it asks again.
template <class Entry>
std::vector<sgutil::TMngPointer<Entry>> ListedEntries(
    const std::map<std::u16string, std::vector<sgutil::TMngPointer<Entry>>>& entries,
    const std::u16string& targetId) {
  const auto found = entries.find(targetId);
  return found == entries.end() ? std::vector<sgutil::TMngPointer<Entry>>() : found->second;
}

}  // namespace

CWorkbenchPartExtensions* CWorkbenchPartExtensions::GetInstance() {
  // Built on the first call and destroyed at program exit; callers get a plain pointer and must
  // not delete it.
  static CWorkbenchPartExtensions instance;
  return &instance;
}

void CWorkbenchPartExtensions::RegisterPart(const std::u16string& partId,
                                            const std::u16string& name,
                                            const std::u16string& pluginId,
                                            const Instantiator& instantiator) {
  // The whole record is replaced at once, so name, plug-in id and instantiator always come from
  // the same registration.
  m_parts[partId] = SPart{name, pluginId, instantiator};
}

std::u16string CWorkbenchPartExtensions::GetName(const std::u16string& partId) const {
  const auto found = m_parts.find(partId);
  return found == m_parts.end() ? std::u16string() : found->second.name;
}

std::u16string CWorkbenchPartExtensions::GetPluginId(const std::u16string& partId) const {
  const auto found = m_parts.find(partId);
  return found == m_parts.end() ? std::u16string() : found->second.pluginId;
}

sgutil::TMngPointer<IWorkbenchPart> CWorkbenchPartExtensions::CreatePart(
    const std::u16string& partId) const {
  const auto found = m_parts.find(partId);
  // An id registered with an empty instantiator gives the same empty result as an unknown id,
  // though its name and plug-in id can still be read.
  if (found == m_parts.end() || found->second.instantiator == nullptr) return {};
  return sgutil::TMngPointer<IWorkbenchPart>(found->second.instantiator->Create());
}

CPresentationFactoryExtensions* CPresentationFactoryExtensions::GetInstance() {
  static CPresentationFactoryExtensions instance;
  return &instance;
}

void CPresentationFactoryExtensions::RegisterPresentationFactory(const std::u16string& id,
                                                                 const std::u16string& name,
                                                                 const Instantiator& instantiator) {
  m_instantiators[id] = instantiator;
  m_names[id] = name;
}

sgutil::TMngPointer<CAbstractPresentationFactory>
CPresentationFactoryExtensions::CreatePresentationFactory(const std::u16string& id) const {
  const auto found = m_instantiators.find(id);
  if (found == m_instantiators.end() || found->second == nullptr) return {};
  return sgutil::TMngPointer<CAbstractPresentationFactory>(found->second->Create());
}

std::vector<CPresentationFactoryExtensions::Instantiator>
CPresentationFactoryExtensions::GetInstantiators() const {
  std::vector<Instantiator> instantiators;
  // The map compares UTF-16 code units, so capitals come before small letters: ids a, B, C come
  // out as B, C, a. An empty instantiator is passed on too, so callers must test each one.
  for (const auto& [id, instantiator] : m_instantiators) instantiators.push_back(instantiator);
  return instantiators;
}

sgutil::TMngPointer<CPerspectiveRegistry> CPerspectiveRegistry::GetInstance() {
  static sgutil::TMngPointer<CPerspectiveRegistry> instance;
  if (instance == nullptr) instance.Reset(new CPerspectiveRegistry());
  return instance;
}

sgutil::TMngPointer<IPerspectiveDescriptor> CPerspectiveRegistry::FindPerspectiveWithId(
    const std::u16string& id) {
  const auto found = m_descriptors.find(id);
  return found == m_descriptors.end() ? sgutil::TMngPointer<IPerspectiveDescriptor>()
                                      : found->second;
}

void CPerspectiveRegistry::RegisterPerspective(
    const std::u16string& id, const std::u16string& label, const std::u16string& description,
    const sgutil::TMngPointer<CImageDescriptor>& imageDescriptor,
    const sgutil::TMngPointer<TDynamicInstantiator<IPerspectiveFactory>>& factory) {
  // Descriptor and factory sit in separate maps under the same id. With an empty factory the
  // perspective can still be found, but CreatePerspectiveFactory returns empty for it.
  m_descriptors[id].Reset(
      new internal::CPerspectiveDescriptor(id, label, description, imageDescriptor));
  m_factories[id] = factory;
}

sgutil::TMngPointer<IPerspectiveFactory> CPerspectiveRegistry::CreatePerspectiveFactory(
    const std::u16string& id) {
  const auto found = m_factories.find(id);
  if (found == m_factories.end() || found->second == nullptr) return {};
  return sgutil::TMngPointer<IPerspectiveFactory>(found->second->Create());
}

CEditorActionsRegistry* CEditorActionsRegistry::GetInstance() {
  static CEditorActionsRegistry instance;
  return &instance;
}

// For the shared instance this runs during static destruction, so a delegate's Dispose must not
// rely on static objects that may already be gone.
CEditorActionsRegistry::~CEditorActionsRegistry() {
  for (const auto& [targetId, entries] : m_entries) {
    for (const auto& entry : entries) {
      for (const SActionContribution& contribution : entry->actionContributions) {
        // The cast gives null for an empty delegate as well as for one without the
        // IActionDelegate2 interface, so both are passed over.
        if (auto* disposable = dynamic_cast<IActionDelegate2*>(contribution.delegate.Get()))
          disposable->Dispose();
      }
    }
  }
}

void CEditorActionsRegistry::RegisterEntry(const sgutil::TMngPointer<CEntry>& entry) {
  AppendEntryOnce(m_entries, entry);
}

std::vector<sgutil::TMngPointer<CEditorActionsRegistry::CEntry>> CEditorActionsRegistry::GetEntries(
    const std::u16string& targetId) const {
  return ListedEntries(m_entries, targetId);
}

// Entries are searched in registration order and contributions in their order within the entry, so
// when two answer the same command the earlier one wins. The result points into the entry's own
// vector; adding to or removing from that vector can leave it dangling.
const SActionContribution* CEditorActionsRegistry::FindAction(
    const std::u16string& editorId, const std::u16string& actionDefinitionId) const {
  const auto found = m_entries.find(editorId);
  if (found == m_entries.end()) return nullptr;
  for (const auto& entry : found->second) {
    for (const SActionContribution& contribution : entry->actionContributions) {
      if (contribution.actionDefinitionId == actionDefinitionId) return &contribution;
    }
  }
  return nullptr;
}

// With two menus of the same id the first is found. The pointer leads into the menus vector and
// holds only while that vector is unchanged.
const CPopupMenuRegistry::SMenu* CPopupMenuRegistry::CEntry::FindMenu(
    const std::u16string& menuId) const {
  for (const SMenu& menu : menus) {
    if (menu.id == menuId) return &menu;
  }
  return nullptr;
}

CPopupMenuRegistry* CPopupMenuRegistry::GetInstance() {
  static CPopupMenuRegistry instance;
  return &instance;
}

CPopupMenuRegistry::~CPopupMenuRegistry() = default;

void CPopupMenuRegistry::RegisterEntry(const sgutil::TMngPointer<CEntry>& entry) {
  AppendEntryOnce(m_entries, entry);
}

std::vector<sgutil::TMngPointer<CPopupMenuRegistry::CEntry>> CPopupMenuRegistry::GetEntries(
    const std::u16string& targetId) const {
  return ListedEntries(m_entries, targetId);
}

CPreferencePagesExtensions* CPreferencePagesExtensions::GetInstance() {
  static CPreferencePagesExtensions instance;
  return &instance;
}

void CPreferencePagesExtensions::RegisterPage(const std::u16string& pageId,
                                              const std::u16string& category,
                                              const sgutil::TMngPointer<IPreferencePage>& page) {
  // This test must come before the assignment below, which inserts the id; after it the id would
  // always be present and never reach the order list. Registering A, B, A gives the order A, B,
  // with the page and category of the second A.
  if (!m_pages.contains(pageId)) m_pageIds.push_back(pageId);
  m_pages[pageId] = page;
  m_categories[pageId] = category;
}

sgutil::TMngPointer<IPreferencePage> CPreferencePagesExtensions::GetPage(
    const std::u16string& pageId) const {
  const auto found = m_pages.find(pageId);
  return found == m_pages.end() ? sgutil::TMngPointer<IPreferencePage>() : found->second;
}

std::u16string CPreferencePagesExtensions::GetCategory(const std::u16string& pageId) const {
  const auto found = m_categories.find(pageId);
  return found == m_categories.end() ? std::u16string() : found->second;
}

}  // namespace appframework::ext
