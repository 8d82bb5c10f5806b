/*
 * Answers typed reads from preference nodes and writes straight through to them. A read first
 * picks a node: Answering asks Current for the store or search contexts, then tries the default
 * node, with the presence test of the wanted type deciding whether a node counts. The getter then
 * reads that one node. SetValue writes to the store node and then fires an event, while SetDefault
 * writes to the default node and fires none. Listeners are kept twice, in a list for the duplicate
 * check and in the collection that fires.
 */
#include "appframework/preferences/scopedpreferencestore.h"

#include <algorithm>

#include "appframework/preferences/typedpresence.h"

namespace appframework {

// Members are initialized in the order of their declaration, so m_defaultContext must stay
// declared before m_defaultNode, which is fetched through it. Both node pointers are kept as long
// as the store lives.
CScopedPreferenceStore::CScopedPreferenceStore(const sgutil::TMngPointer<IScopeContext>& context,
                                               const std::u16string& qualifier,
                                               const std::u16string& defaultQualifier)
    : m_context(context),
      m_qualifier(qualifier),
      m_defaultQualifier(defaultQualifier),
      m_storeNode(context->GetNode(qualifier)),
      m_defaultContext(new CDefaultScope()),
      m_defaultNode(m_defaultContext->GetNode(defaultQualifier)) {}

CScopedPreferenceStore::~CScopedPreferenceStore() = default;

// Leaves m_defaultNode to Answering. Once search contexts are set, the store context is no longer
// asked unless it is in the list itself.
IEclipsePreferences* CScopedPreferenceStore::Current(const std::u16string& name, THolds holds) {
  if (m_searchContexts.empty()) {
    IEclipsePreferences* node = m_context->GetNode(m_qualifier);
    return holds(node, name) ? node : nullptr;
  }
  // List order is precedence: with instance before configuration, a name held by both is read from
  // instance.
  for (const auto& context : m_searchContexts) {
    IEclipsePreferences* node = context->GetNode(m_qualifier);
    if (holds(node, name)) return node;
  }
  return nullptr;
}

IEclipsePreferences* CScopedPreferenceStore::Answering(const std::u16string& name, THolds holds) {
  if (IEclipsePreferences* node = Current(name, holds)) return node;
  return holds(m_defaultNode, name) ? m_defaultNode : nullptr;
}

bool CScopedPreferenceStore::Contains(const std::u16string& name) {
  return Answering(name, internal::ContainsString) != nullptr;
}

// The presence test has to match the type of the read: a node whose value does not pass as a
// boolean is skipped, and the next context or the default node gets its turn.
bool CScopedPreferenceStore::GetBoolean(const std::u16string& name) {
  IEclipsePreferences* node = Answering(name, internal::ContainsBoolean);
  return node ? node->GetBoolean(name, false) : false;
}
double CScopedPreferenceStore::GetDouble(const std::u16string& name) {
  IEclipsePreferences* node = Answering(name, internal::ContainsDouble);
  return node ? node->GetDouble(name, 0.0) : 0.0;
}
float CScopedPreferenceStore::GetFloat(const std::u16string& name) {
  IEclipsePreferences* node = Answering(name, internal::ContainsFloat);
  return node ? node->GetFloat(name, 0.0f) : 0.0f;
}
int32_t CScopedPreferenceStore::GetInt(const std::u16string& name) {
  IEclipsePreferences* node = Answering(name, internal::ContainsInt);
  return node ? node->GetInt(name, 0) : 0;
}
int32_t CScopedPreferenceStore::GetLong(const std::u16string& name) {
  IEclipsePreferences* node = Answering(name, internal::ContainsLong);
  return node ? node->GetLong(name, 0) : 0;
}
std::u16string CScopedPreferenceStore::GetString(const std::u16string& name) {
  IEclipsePreferences* node = Answering(name, internal::ContainsString);
  return node ? node->Get(name, u"") : std::u16string();
}

bool CScopedPreferenceStore::GetDefaultBoolean(const std::u16string& name) {
  return internal::ContainsBoolean(m_defaultNode, name) && m_defaultNode->GetBoolean(name, false);
}
double CScopedPreferenceStore::GetDefaultDouble(const std::u16string& name) {
  return internal::ContainsDouble(m_defaultNode, name) ? m_defaultNode->GetDouble(name, 0.0) : 0.0;
}
int32_t CScopedPreferenceStore::GetDefaultInt(const std::u16string& name) {
  return internal::ContainsInt(m_defaultNode, name) ? m_defaultNode->GetInt(name, 0) : 0;
}
int32_t CScopedPreferenceStore::GetDefaultLong(const std::u16string& name) {
  return internal::ContainsLong(m_defaultNode, name) ? m_defaultNode->GetLong(name, 0) : 0;
}
std::u16string CScopedPreferenceStore::GetDefaultString(const std::u16string& name) {
  return internal::ContainsString(m_defaultNode, name) ? m_defaultNode->Get(name, u"")
                                                       : std::u16string();
}

// A name without a stored value answers false even when a default exists, since Current finds no
// node. The comparison is of texts, so "1" and "1.0" differ.
bool CScopedPreferenceStore::IsDefault(const std::u16string& name) {
  IEclipsePreferences* current = Current(name, internal::ContainsString);
  if (current == nullptr || !internal::ContainsString(m_defaultNode, name)) return false;
  return current->Get(name, u"") == m_defaultNode->Get(name, u"");
}

void CScopedPreferenceStore::PutValue(const std::u16string& name, const std::u16string& value) {
  m_context->GetNode(m_qualifier)->Put(name, value);
}

// Without this overload a string literal would choose the bool one, because a pointer converts to
// bool ahead of a conversion to std::u16string. The pointer must not be null.
void CScopedPreferenceStore::SetDefault(const std::u16string& name, const char16_t* value) {
  SetDefault(name, std::u16string(value));
}
void CScopedPreferenceStore::SetDefault(const std::u16string& name, const std::u16string& value) {
  m_defaultNode->Put(name, value);
}
void CScopedPreferenceStore::SetDefault(const std::u16string& name, int32_t value) {
  m_defaultNode->PutInt(name, value);
}
// Has its own name because its int32_t parameter would clash with the int overload.
void CScopedPreferenceStore::SetDefaultLong(const std::u16string& name, int32_t value) {
  m_defaultNode->PutLong(name, value);
}
void CScopedPreferenceStore::SetDefault(const std::u16string& name, float value) {
  m_defaultNode->PutFloat(name, value);
}
void CScopedPreferenceStore::SetDefault(const std::u16string& name, double value) {
  m_defaultNode->PutDouble(name, value);
}
void CScopedPreferenceStore::SetDefault(const std::u16string& name, bool value) {
  m_defaultNode->PutBoolean(name, value);
}

// Only the store node loses the value; with search contexts set, another scope may still answer
// before the default.
void CScopedPreferenceStore::SetToDefault(const std::u16string& name) { m_storeNode->Remove(name); }

void CScopedPreferenceStore::SetValue(const std::u16string& name, const char16_t* value) {
  SetValue(name, std::u16string(value));
}
// The value goes in before the event, as listeners get just the name and read the store for the
// rest. Nothing is compared, so setting an equal value fires too.
void CScopedPreferenceStore::SetValue(const std::u16string& name, const std::u16string& value) {
  m_storeNode->Put(name, value);
  FirePropertyChangeEvent(name, {}, {});
}
void CScopedPreferenceStore::SetValueLong(const std::u16string& name, int32_t value) {
  m_storeNode->PutLong(name, value);
  FirePropertyChangeEvent(name, {}, {});
}
void CScopedPreferenceStore::SetValue(const std::u16string& name, int32_t value) {
  m_storeNode->PutInt(name, value);
  FirePropertyChangeEvent(name, {}, {});
}
void CScopedPreferenceStore::SetValue(const std::u16string& name, float value) {
  m_storeNode->PutFloat(name, value);
  FirePropertyChangeEvent(name, {}, {});
}
void CScopedPreferenceStore::SetValue(const std::u16string& name, double value) {
  m_storeNode->PutDouble(name, value);
  FirePropertyChangeEvent(name, {}, {});
}
void CScopedPreferenceStore::SetValue(const std::u16string& name, bool value) {
  m_storeNode->PutBoolean(name, value);
  FirePropertyChangeEvent(name, {}, {});
}

void CScopedPreferenceStore::AddPropertyChangeListener(IPropertyChangeListener* listener) {
  if (std::find(m_registered.begin(), m_registered.end(), listener) != m_registered.end()) return;
  m_registered.push_back(listener);
  m_listeners.Add(listener);
}

void CScopedPreferenceStore::RemovePropertyChangeListener(IPropertyChangeListener* listener) {
  const auto found = std::find(m_registered.begin(), m_registered.end(), listener);
  if (found == m_registered.end()) return;
  m_registered.erase(found);
  m_listeners.Remove(listener);
}

void CScopedPreferenceStore::FirePropertyChangeEvent(const std::u16string& name,
                                                     const std::u16string&, const std::u16string&) {
  // The event lives on this stack frame, so a listener must not keep its address after the call.
  const CPropertyChangeEvent event(name);
  m_listeners.Fire(PropertyChangeFirer(&event));
}

void CScopedPreferenceStore::Save() { m_storeNode->Flush(); }

// Replaces the whole list. Only reads that go through Current are affected; writes and Save stay
// with the store context.
void CScopedPreferenceStore::SetSearchContexts(
    const std::vector<sgutil::TMngPointer<IScopeContext>>& contexts) {
  m_searchContexts = contexts;
}

}  // namespace appframework
