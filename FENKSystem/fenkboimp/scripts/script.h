#pragma once
// CScript: the script object behind IScript (fenkboimp/scripts/iscript.h), built
// over the code range of a script record. The scripts information makes one
// per script and then links them: base scripts, the further range of
// script 9 (range 43) and the included script of script 23 (script 29).
//
// A script registers the numeric systems of its primary range when it is
// made and those of each further range when the range is added, each
// system once, with the first range that supplies it. Read-only once
// linked; shared by every thread.

#include <unordered_map>
#include <vector>

#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptcoderange.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class CScript : public IScript {
 public:
  // The range must not be empty.
  explicit CScript(const sgutil::TMngPointer<IScriptCodeRange>& range);
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  int GetNumber() const override;
  CFENKString GetFENKName() const override;
  std::u16string GetName() const override;
  CFENKString GetFENKDisplayName() const override;
  std::u16string GetDisplayName() const override;
  bool IsScript26() const override;
  bool IsRightToLeft() const override;
  bool IsInScriptGroupA() const override;
  bool IsInScriptGroupB() const override;
  int GetCodeCount(bool includeIncluded) const override;
  char16_t GetFirstCode() const override;
  bool Contains(char16_t code, bool includeIncluded) const override;
  bool HasCodeNames(bool searchBase) const override;
  bool HasCodeName(int name, bool searchBase) const override;
  char16_t GetCodeOfName(int name, bool searchBase) const override;
  bool GetNameOfCode(char16_t code, int& name, bool searchBase) const override;
  bool HasDigits(bool searchBase) const override;
  char16_t GetDigitCode(int digit, bool searchBase) const override;
  bool IsDigitCode(char16_t code, bool searchBase) const override;
  bool IsPositionalDigit(char16_t code, bool searchBase) const override;
  bool GetPositionalDigitValue(char16_t code, int& value, bool searchBase) const override;
  int GetNumericSystemCount(bool searchBase) const override;
  int GetNumericSystem(int index) const override;
  bool SupportsNumericSystem(int system, bool searchBase) const override;
  char16_t GetNumericCode(int system, int value, bool searchBase) const override;
  bool GetNumericValue(char16_t code, int& system, int& value, bool searchBase) const override;
  int GetNumericCodeCount(bool searchBase) const override;
  char16_t GetNumericCodeAt(int index) const override;
  sgutil::TMngPointer<IScriptCodeRange> GetCodeRange() const override;
  sgutil::TMngPointer<IScript> GetBaseScript() const override;
  int GetIncludedScriptCount() const override;
  sgutil::TMngPointer<IScript> GetIncludedScript(int index) const override;
  int GetExtraCodeRangeCount() const override;
  sgutil::TMngPointer<IScriptCodeRange> GetExtraCodeRange(int index) const override;
  int GetOrdinalOfCode(char16_t code) const override;
  char16_t GetCodeAtOrdinal(int ordinal) const override;
  void SetBaseScript(const sgutil::TMngPointer<IScript>& base) override;
  void AddCodeRange(const sgutil::TMngPointer<IScriptCodeRange>& range) override;
  void AddIncludedScript(const sgutil::TMngPointer<IScript>& script) override;

 private:
  // The first own range (the primary, then the further ranges) for which
  // the test holds; null when none does.
  template <class Test>
  const IScriptCodeRange* FirstRange(Test test) const;
  // The base script when searchBase and it still exists.
  sgutil::TMngPointer<IScript> BaseFor(bool searchBase) const;
  void RegisterNumericSystems(const sgutil::TMngPointer<IScriptCodeRange>& range);

  sgutil::TMngPointer<IScriptCodeRange> m_range;
  std::vector<sgutil::TMngPointer<IScript>> m_includedScripts;
  std::vector<sgutil::TMngPointer<IScriptCodeRange>> m_extraRanges;
  std::vector<int> m_numericSystems;
  std::unordered_map<int, sgutil::TMngPointer<IScriptCodeRange>> m_numericSystemRanges;
  sgutil::TWeakPointer<IScript> m_baseScript;
};

}  // namespace fenk
