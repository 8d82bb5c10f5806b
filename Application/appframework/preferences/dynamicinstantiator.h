#pragma once
// Factories by which pluggable classes are registered: each makes a new
// object of one class, handed out as its base.

namespace appframework::ext {

template <class Base>
class TDynamicInstantiator {
 public:
  virtual ~TDynamicInstantiator() = default;
  // A new object that the caller owns.
  virtual Base* Create() = 0;
};

template <class Class, class Base>
class TDynamicInstantiatorImpl : public TDynamicInstantiator<Base> {
 public:
  Base* Create() override { return new Class(); }
};

}  // namespace appframework::ext
