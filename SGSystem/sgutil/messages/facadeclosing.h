#pragma once
// CFacadeHolder and TFacadeClosing: how an object with message facades
// (a handler, a generator, or both) is made, so that no call from another
// thread reaches a half-destroyed object however it is owned.
//
// Other threads reach such an object through its facades. Its facades must
// be closed before any part of it is destroyed, and no base destructor runs
// before the concrete class's own. So every class with a facade is
// abstract: the one object that can be made of a concrete class T is a
// TFacadeClosing<T>, whose destructor closes every facade first. It may be
// owned any way at all (a local, a member, std::optional, std::make_shared,
// std::unique_ptr, TMngPointer, a static): a concrete class made any other
// way does not compile.
//
//   class CMyHandler : public TAbstractMessageHandler<M> { ... };
//   TFacadeClosing<CMyHandler> handler(arguments);

#include <vector>

#include "sgutil/internal/callgate.h"

namespace sgutil {

template <class T>
class TFacadeClosing;

// The virtual base of the message handlers and generators: the gates of
// the object's facades.
class CFacadeHolder {
 public:
  CFacadeHolder(const CFacadeHolder&) = delete;
  CFacadeHolder& operator=(const CFacadeHolder&) = delete;

 protected:
  CFacadeHolder() = default;
  virtual ~CFacadeHolder() = default;

  // Each facade's gate, from its base's constructor.
  void AddFacadeGate(internal::CCallGate& gate) { m_gates.push_back(&gate); }
  // Lets nothing through any facade from now on; returns once the calls in
  // progress on other threads have ended. Closing twice is harmless.
  void CloseFacades() {
    for (internal::CCallGate* gate : m_gates) gate->Close();
  }

 private:
  template <class T>
  friend class TFacadeClosing;
  // Defined only by TFacadeClosing: it keeps every class with a facade
  // abstract.
  virtual void MadeByFacadeClosing() = 0;

  std::vector<internal::CCallGate*> m_gates;
};

// The concrete object of a class with facades: T's constructors, and a
// destructor that closes the facades before T's destructor runs.
template <class T>
class TFacadeClosing final : public T {
 public:
  using T::T;
  TFacadeClosing() = default;
  ~TFacadeClosing() override { this->CloseFacades(); }

 private:
  void MadeByFacadeClosing() override {}
};

}  // namespace sgutil
