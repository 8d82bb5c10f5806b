#pragma once
// Code-unit comparison of the regular-expression engine. Only literal code
// units and back-references compare through the traits, so case folding
// applies to them and to nothing else (not to classes or \w, \d).

#include <cstdint>

namespace sgutil {

template <class C>
class TIRegExCharTraits {
 public:
  virtual ~TIRegExCharTraits() = default;
  virtual bool Compare(C a, C b) const = 0;
};

// Flags 0 compares exactly; any other value folds case. Case is folded as in
// the C runtime's "C" locale, whatever locale the process has chosen: only the
// ASCII letters have a second case, so a pattern means the same everywhere.
template <class C>
class CRegExCharTraits final : public TIRegExCharTraits<C> {
 public:
  explicit CRegExCharTraits(int32_t flags) : m_flags(flags) {}
  bool Compare(C a, C b) const override;
  int32_t GetFlags() const { return m_flags; }

 private:
  int32_t m_flags;
};

extern template class CRegExCharTraits<char>;
extern template class CRegExCharTraits<char16_t>;

}  // namespace sgutil
