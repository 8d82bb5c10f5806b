#pragma once
// Scope contexts: small stateless objects that name one scope of the
// preference tree and hand out the node of a qualifier in it, and the
// factories registered per scope name that make them.

#include <string>

#include "appframework/preferences/ipreferences.h"
#include "appframework/preferences/path.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IScopeContext {
 public:
  virtual ~IScopeContext() = default;
  // A new path "/" + scope name + "/".
  virtual sgutil::TMngPointer<IPath> GetLocation() = 0;
  virtual std::u16string GetName() = 0;
  // The node "/<scope>/<qualifier>" of the service's tree, made when missing
  // (a missing qualifier of the "default" scope runs its initializer first).
  // Owned by the tree. Throws what the tree throws.
  virtual IEclipsePreferences* GetNode(const std::u16string& qualifier) = 0;
};

// The shared behaviour of the four contexts: the scope's name and prefix.
class CNamedScopeContext : public IScopeContext {
 public:
  explicit CNamedScopeContext(std::u16string name) : m_name(std::move(name)) {}
  sgutil::TMngPointer<IPath> GetLocation() override {
    return sgutil::TMngPointer<IPath>(new CPath(u"/" + m_name + u"/"));
  }
  std::u16string GetName() override { return m_name; }
  IEclipsePreferences* GetNode(const std::u16string& qualifier) override;

 private:
  std::u16string m_name;
};

class CInstanceScope : public CNamedScopeContext {
 public:
  CInstanceScope() : CNamedScopeContext(u"instance") {}
};

class CConfigurationScope : public CNamedScopeContext {
 public:
  CConfigurationScope() : CNamedScopeContext(u"configuration") {}
};

class CDefaultScope : public CNamedScopeContext {
 public:
  CDefaultScope() : CNamedScopeContext(u"default") {}
};

// Projects are not modelled; the context stands for none.
class CProjectScope : public CNamedScopeContext {
 public:
  CProjectScope() : CNamedScopeContext(u"project") {}
};

namespace internal {

class IScopeContextFactory {
 public:
  virtual ~IScopeContextFactory() = default;
  virtual sgutil::TMngPointer<IScopeContext> Create() = 0;
};

}  // namespace internal

namespace ext {

// Hands out one shared context of the scope class.
template <class Scope>
class TScopeContextSingletonFactory : public internal::IScopeContextFactory {
 public:
  sgutil::TMngPointer<IScopeContext> Create() override {
    if (m_context == nullptr) m_context.Reset(new Scope());
    return m_context;
  }

 private:
  sgutil::TMngPointer<IScopeContext> m_context;
};

// Makes a new project context on every request.
class CProjectScopeContextFactory : public internal::IScopeContextFactory {
 public:
  sgutil::TMngPointer<IScopeContext> Create() override {
    m_last.Reset(new CProjectScope());
    return m_last;
  }

 private:
  sgutil::TMngPointer<IScopeContext> m_last;
};

}  // namespace ext
}  // namespace appframework
