/*
 * Answers questions about one script by asking its own code ranges first, the primary range and
 * then the further ones in the order they were added, and turning to the base script only when
 * none of them answers. FirstRange does the own search and BaseFor the step to the base, and most
 * lookups are built from these two. Numeric systems are found through a map filled while ranges
 * are added, so the order of adding decides which range supplies a system. Counts, ordinals and
 * indexed getters walk the ranges in that same order, so positions stay stable once linking has
 * ended.
 */
#include "fenkboimp/scripts/script.h"

#include <initializer_list>
#include <optional>

#include "fenkboimp/scripts/scriptnumericcodetable.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/vectorat.h"

namespace fenk {

namespace {

bool IsOneOf(int number, std::initializer_list<int> numbers) {
  for (const int candidate : numbers) {
    if (candidate == number) return true;
  }
  return false;
}

}  // namespace

// The range is dereferenced at once to register its numeric systems, so a null one cannot be
// passed. Registering it here also puts the primary range ahead of every range added later.
CScript::CScript(const sgutil::TMngPointer<IScriptCodeRange>& range) : m_range(range) {
  RegisterNumericSystems(m_range);
}

// The search stops at the first range that passes, and callers rely on that: the tests in
// GetNameOfCode and GetNumericValue fill the caller's variables as they succeed, and a later range
// must not overwrite them. The raw pointer returned stays valid because this script holds the
// range.
template <class Test>
const IScriptCodeRange* CScript::FirstRange(Test test) const {
  if (test(*m_range)) return m_range.Get();
  for (const auto& range : m_extraRanges) {
    if (test(*range)) return range.Get();
  }
  return nullptr;
}

// Locking the weak pointer gives the caller an owning pointer, which keeps the base script alive
// until the question is answered. Callers ask the base with searchBase false, so a search goes one
// step up at most, even when the base has a base of its own.
sgutil::TMngPointer<IScript> CScript::BaseFor(bool searchBase) const {
  if (!searchBase) return {};
  return m_baseScript.Lock();
}

void CScript::RegisterNumericSystems(const sgutil::TMngPointer<IScriptCodeRange>& range) {
  const int count = range->GetNumericSystemCount();
  for (int i = 0; i < count; ++i) {
    const int system = range->GetNumericSystem(i);
    // emplace leaves an existing entry alone and reports whether it inserted, so the first
    // supplier stays and the list gets each system once. With systems 1 and 2 in the primary range
    // and 2 and 3 in a further one, the list becomes 1, 2, 3 and system 2 stays with the primary
    // range.
    if (m_numericSystemRanges.emplace(system, range).second) m_numericSystems.push_back(system);
  }
}

int CScript::GetNumber() const { return m_range->GetScriptNumber(); }
CFENKString CScript::GetFENKName() const { return m_range->GetFENKName(); }
std::u16string CScript::GetName() const { return m_range->GetName(); }
CFENKString CScript::GetFENKDisplayName() const { return m_range->GetFENKDisplayName(); }
std::u16string CScript::GetDisplayName() const { return m_range->GetDisplayName(); }
bool CScript::IsScript26() const { return GetNumber() == 26; }
bool CScript::IsRightToLeft() const { return IsOneOf(GetNumber(), {7, 22, 31, 34, 40}); }
bool CScript::IsInScriptGroupA() const { return IsOneOf(GetNumber(), {23, 25, 29}); }
bool CScript::IsInScriptGroupB() const { return IsOneOf(GetNumber(), {23, 24, 25, 29}); }

int CScript::GetCodeCount(bool includeIncluded) const {
  int count = m_range->GetCodeCount();
  for (const auto& range : m_extraRanges) count += range->GetCodeCount();
  if (includeIncluded) {
    for (const auto& script : m_includedScripts) count += script->GetCodeCount(false);
  }
  return count;
}

char16_t CScript::GetFirstCode() const { return m_range->GetFirstCode(); }

// The base script is not consulted here: what it contains does not count as part of this script,
// unlike its code names and numeric codes.
bool CScript::Contains(char16_t code, bool includeIncluded) const {
  if (FirstRange([code](const IScriptCodeRange& range) { return range.Contains(code); })) {
    return true;
  }
  if (includeIncluded) {
    for (const auto& script : m_includedScripts) {
      if (script->Contains(code, false)) return true;
    }
  }
  return false;
}

bool CScript::HasCodeNames(bool searchBase) const {
  if (FirstRange([](const IScriptCodeRange& range) { return range.HasCodeNames(); })) return true;
  const auto base = BaseFor(searchBase);
  return base != nullptr && base->HasCodeNames(false);
}

bool CScript::HasCodeName(int name, bool searchBase) const {
  if (FirstRange([name](const IScriptCodeRange& range) { return range.HasCodeName(name); })) {
    return true;
  }
  const auto base = BaseFor(searchBase);
  return base != nullptr && base->HasCodeName(name, false);
}

// HasCodeName is tested before the code is fetched, both here and on the base, so that a range
// lacking the name does not end the search with its 0. When nobody has the name, the primary range
// gives the final answer.
char16_t CScript::GetCodeOfName(int name, bool searchBase) const {
  const IScriptCodeRange* range =
      FirstRange([name](const IScriptCodeRange& candidate) { return candidate.HasCodeName(name); });
  if (range != nullptr) return range->GetCodeOfName(name);
  const auto base = BaseFor(searchBase);
  if (base != nullptr && base->HasCodeName(name, false)) return base->GetCodeOfName(name, false);
  return m_range->GetCodeOfName(name);
}

bool CScript::GetNameOfCode(char16_t code, int& name, bool searchBase) const {
  if (FirstRange([&](const IScriptCodeRange& range) { return range.GetNameOfCode(code, name); })) {
    return true;
  }
  const auto base = BaseFor(searchBase);
  return base != nullptr && base->GetNameOfCode(code, name, false);
}

bool CScript::HasDigits(bool searchBase) const {
  if (FirstRange([](const IScriptCodeRange& range) { return range.HasDigits(); })) return true;
  const auto base = BaseFor(searchBase);
  return base != nullptr && base->HasDigits(false);
}

// The first range with digits answers for all digits, so the digits 0 to 9 of a script come from a
// single range. IsDigitCode picks its range in the same way, which keeps the two methods in
// agreement.
char16_t CScript::GetDigitCode(int digit, bool searchBase) const {
  const IScriptCodeRange* range =
      FirstRange([](const IScriptCodeRange& candidate) { return candidate.HasDigits(); });
  if (range != nullptr) return range->GetDigitCode(digit);
  const auto base = BaseFor(searchBase);
  if (base != nullptr && base->HasDigits(false)) return base->GetDigitCode(digit, false);
  return m_range->GetDigitCode(digit);
}

bool CScript::IsDigitCode(char16_t code, bool searchBase) const {
  const IScriptCodeRange* range =
      FirstRange([](const IScriptCodeRange& candidate) { return candidate.HasDigits(); });
  if (range != nullptr) return range->IsDigitCode(code);
  const auto base = BaseFor(searchBase);
  if (base != nullptr && base->HasDigits(false)) return base->IsDigitCode(code, false);
  return m_range->IsDigitCode(code);
}

bool CScript::IsPositionalDigit(char16_t code, bool searchBase) const {
  int value = 0;
  return GetPositionalDigitValue(code, value, searchBase);
}

// The numeric value goes into a local first, because a code may be numeric in a system that is not
// positional; the caller's value must then stay untouched.
bool CScript::GetPositionalDigitValue(char16_t code, int& value, bool searchBase) const {
  int system = 0;
  int numericValue = 0;
  if (!GetNumericValue(code, system, numericValue, searchBase) ||
      !IsPositionalNumericSystem(system)) {
    return false;
  }
  value = numericValue;
  return true;
}

// The base script's systems are added without comparing them, so a system that both scripts supply
// counts twice. GetNumericSystem lists it twice as well, and the two must stay in step.
int CScript::GetNumericSystemCount(bool searchBase) const {
  const int own = static_cast<int>(m_numericSystems.size());
  const auto base = BaseFor(searchBase);
  return base == nullptr ? own : own + base->GetNumericSystemCount(false);
}

// Indexes run through the own systems and on into those of the base script, whether or not the
// caller wants the base. With 2 own systems and 3 in the base, index 1 is the last own one, index
// 3 is the base's index 1, and index 5 throws.
int CScript::GetNumericSystem(int index) const {
  const int own = static_cast<int>(m_numericSystems.size());
  if (index >= 0 && index < own) return m_numericSystems[index];
  const auto base = m_baseScript.Lock();
  if (index >= own && base != nullptr && index - own < base->GetNumericSystemCount(false)) {
    return base->GetNumericSystem(index - own);
  }
  SG_THROW(sgutil::CLogicException, u"Script does not support numeric codes!");
}

bool CScript::SupportsNumericSystem(int system, bool searchBase) const {
  if (m_numericSystemRanges.contains(system)) return true;
  const auto base = BaseFor(searchBase);
  return base != nullptr && base->SupportsNumericSystem(system, false);
}

// The range registered for the system decides alone: if it has no code for the value its 0 is
// returned, and neither another range nor the base is tried. The base is asked without checking
// its systems first, so for an unsupported system the exception comes from its own call.
char16_t CScript::GetNumericCode(int system, int value, bool searchBase) const {
  const auto supplier = m_numericSystemRanges.find(system);
  if (supplier != m_numericSystemRanges.end())
    return supplier->second->GetNumericCode(system, value);
  const auto base = BaseFor(searchBase);
  if (base != nullptr) return base->GetNumericCode(system, value, false);
  SG_THROW(sgutil::CLogicException, u"Unsupported numeric system for this script.");
}

bool CScript::GetNumericValue(char16_t code, int& system, int& value, bool searchBase) const {
  if (FirstRange([&](const IScriptCodeRange& range) {
        return range.GetNumericValue(code, system, value);
      })) {
    return true;
  }
  const auto base = BaseFor(searchBase);
  return base != nullptr && base->GetNumericValue(code, system, value, false);
}

int CScript::GetNumericCodeCount(bool searchBase) const {
  int count = m_range->GetNumericCodeCount();
  for (const auto& range : m_extraRanges) count += range->GetNumericCodeCount();
  const auto base = BaseFor(searchBase);
  return base == nullptr ? count : count + base->GetNumericCodeCount(false);
}

char16_t CScript::GetNumericCodeAt(int index) const {
  if (index < 0) return 0;
  int remaining = index;
  // Each count is compared before the range is asked, since a range throws for an index past its
  // codes or when it has none. With 10 codes in the primary range and 5 in the first further one,
  // index 12 leaves 2 and picks the third code of the further range.
  const int primaryCount = m_range->GetNumericCodeCount();
  if (remaining < primaryCount) return m_range->GetNumericCodeAt(remaining);
  remaining -= primaryCount;
  for (const auto& range : m_extraRanges) {
    const int count = range->GetNumericCodeCount();
    if (remaining < count) {
      const char16_t code = range->GetNumericCodeAt(remaining);
      if (code != 0) return code;
      break;
    }
    remaining -= count;
  }
  const auto base = m_baseScript.Lock();
  if (base != nullptr && remaining < base->GetNumericCodeCount(false)) {
    return base->GetNumericCodeAt(remaining);
  }
  return 0;
}

sgutil::TMngPointer<IScriptCodeRange> CScript::GetCodeRange() const { return m_range; }

sgutil::TMngPointer<IScript> CScript::GetBaseScript() const { return m_baseScript.Lock(); }

int CScript::GetIncludedScriptCount() const { return static_cast<int>(m_includedScripts.size()); }

sgutil::TMngPointer<IScript> CScript::GetIncludedScript(int index) const {
  // A negative index turns into one far past the end.
  return sgutil::VectorAt(m_includedScripts, static_cast<std::size_t>(index));
}

int CScript::GetExtraCodeRangeCount() const { return static_cast<int>(m_extraRanges.size()); }

sgutil::TMngPointer<IScriptCodeRange> CScript::GetExtraCodeRange(int index) const {
  return sgutil::VectorAt(m_extraRanges, static_cast<std::size_t>(index));
}

// The offset grows by the size of each range passed over. With 10 codes in the primary range and a
// further range starting at 0x200, code 0x203 gets ordinal 10 + 3 = 13.
int CScript::GetOrdinalOfCode(char16_t code) const {
  if (m_range->Contains(code)) return code - m_range->GetFirstCode();
  int offset = m_range->GetCodeCount();
  for (const auto& range : m_extraRanges) {
    if (range->Contains(code)) return offset + (code - range->GetFirstCode());
    offset += range->GetCodeCount();
  }
  for (const auto& script : m_includedScripts) {
    if (script->Contains(code, false)) return offset + (code - script->GetFirstCode());
    offset += script->GetCodeCount(false);
  }
  return -1;
}

char16_t CScript::GetCodeAtOrdinal(int ordinal) const {
  constexpr char16_t kNoCode = 0xFFFF;
  if (ordinal < 0) return kNoCode;
  int remaining = ordinal;
  // A miss subtracts the span's size from the remaining count, so the spans must be tried once
  // each and in sequence order. Ordinal 13 misses a primary range of 10 codes, leaves 3, and gives
  // 0x203 in a further range starting at 0x200. The optional keeps a miss apart from a code whose
  // value is 0.
  const auto inSpan = [&remaining](char16_t first, int count) -> std::optional<char16_t> {
    if (remaining < count) return static_cast<char16_t>(first + remaining);
    remaining -= count;
    return std::nullopt;
  };
  if (const auto code = inSpan(m_range->GetFirstCode(), m_range->GetCodeCount())) return *code;
  for (const auto& range : m_extraRanges) {
    if (const auto code = inSpan(range->GetFirstCode(), range->GetCodeCount())) return *code;
  }
  for (const auto& script : m_includedScripts) {
    if (const auto code = inSpan(script->GetFirstCode(), script->GetCodeCount(false))) return *code;
  }
  return kNoCode;
}

// Script 23 includes script 29, and 29 has 23 as its base; an owning pointer here would close that
// circle and keep both alive.
void CScript::SetBaseScript(const sgutil::TMngPointer<IScript>& base) {
  m_baseScript = sgutil::TWeakPointer<IScript>(base);
}

// Null and ranges already present are ignored, compared by object and not by content. A new range
// goes last, so it answers only where the earlier ones do not, and it supplies only the numeric
// systems still unclaimed.
void CScript::AddCodeRange(const sgutil::TMngPointer<IScriptCodeRange>& range) {
  if (range == nullptr || range.Get() == m_range.Get()) return;
  for (const auto& present : m_extraRanges) {
    if (present.Get() == range.Get()) return;
  }
  m_extraRanges.push_back(range);
  RegisterNumericSystems(range);
}

void CScript::AddIncludedScript(const sgutil::TMngPointer<IScript>& script) {
  if (script == nullptr) return;
  for (const auto& present : m_includedScripts) {
    if (present.Get() == script.Get()) return;
  }
  m_includedScripts.push_back(script);
}

}  // namespace fenk
