#pragma once
// A holder for one value of any copyable type. Copying an any copies the held
// value (the holder clones itself); an empty any holds nothing and reports
// the type void. any_cast reads the value back under its exact type.

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace sgutil {

class any {
 public:
  // The type-erased part: one per held value.
  class placeholder {
   public:
    virtual ~placeholder() = default;
    virtual const std::type_info& type() const = 0;
    virtual placeholder* clone() const = 0;
  };

  template <class T>
  class holder final : public placeholder {
   public:
    explicit holder(const T& value) : held(value) {}
    explicit holder(T&& value) : held(std::move(value)) {}
    const std::type_info& type() const override { return typeid(T); }
    placeholder* clone() const override { return new holder(held); }

    T held;
  };

  any() noexcept = default;

  template <class T, class Value = std::decay_t<T>,
            class = std::enable_if_t<!std::is_same_v<Value, any>>>
  any(T&& value)  // NOLINT(google-explicit-constructor): converts like the standard any
      : m_content(std::make_unique<holder<Value>>(std::forward<T>(value))) {
    static_assert(std::is_copy_constructible_v<Value>, "an any holds copyable values only");
  }

  any(const any& other) : m_content(other.m_content ? other.m_content->clone() : nullptr) {}
  any(any&& other) noexcept = default;

  any& operator=(const any& other) {
    any(other).swap(*this);
    return *this;
  }
  any& operator=(any&& other) noexcept = default;

  void swap(any& other) noexcept { m_content.swap(other.m_content); }

  // The type of the held value; void when empty.
  const std::type_info& type() const { return m_content ? m_content->type() : typeid(void); }

 private:
  template <class T>
  friend const T* any_cast(const any* operand) noexcept;

  std::unique_ptr<placeholder> m_content;
};

// The error of the reference forms of any_cast; its text is "bad cast".
class bad_any_cast : public std::bad_cast {
 public:
  const char* what() const noexcept override { return "bad cast"; }
};

// Null when the operand is null, empty or holds another type than T.
template <class T>
const T* any_cast(const any* operand) noexcept {
  if (operand == nullptr || operand->type() != typeid(T)) return nullptr;
  return &static_cast<const any::holder<T>*>(operand->m_content.get())->held;
}

template <class T>
T* any_cast(any* operand) noexcept {
  return const_cast<T*>(any_cast<T>(static_cast<const any*>(operand)));
}

// The held value; throws bad_any_cast when the any holds another type than T
// or nothing.
template <class T>
const T& any_cast(const any& operand) {
  const T* value = any_cast<T>(&operand);
  if (value == nullptr) throw bad_any_cast();
  return *value;
}

template <class T>
T& any_cast(any& operand) {
  T* value = any_cast<T>(&operand);
  if (value == nullptr) throw bad_any_cast();
  return *value;
}

}  // namespace sgutil
