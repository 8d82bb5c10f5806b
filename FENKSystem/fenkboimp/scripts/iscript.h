#pragma once
// IScript: one FENK script: its primary code range, further code ranges of
// its own, included scripts whose codes count as its codes, and a base
// script that it extends. It answers whether a code belongs to the script,
// where a code lies in the script's code sequence, which code stands for a
// code name or a digit, and which codes write numbers in which numeric
// systems (fenkboimp/scripts/iscriptcoderange.h).
//
// Arguments: searchBase (sb) passes a question that the script's own ranges
// do not answer to the base script, asked with searchBase false;
// includeIncluded (inc) takes the included scripts' codes in, each asked
// with includeIncluded false. The base script is held weakly: once it is
// gone the script answers from its own ranges alone.
//
// The scripts information of a session makes, links and owns the scripts
// (SetBaseScript, AddCodeRange and AddIncludedScript are called only while
// it loads); afterwards they are read-only and shared by every thread.

#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/scripts/iscriptcoderange.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class IScript {
 public:
  virtual ~IScript() = default;

  // The number, names and first code of the primary range.
  virtual int GetNumber() const = 0;
  virtual CFENKString GetFENKName() const = 0;
  virtual std::u16string GetName() const = 0;
  virtual CFENKString GetFENKDisplayName() const = 0;
  virtual std::u16string GetDisplayName() const = 0;
  // Script 26.
  virtual bool IsScript26() const = 0;
  // Scripts 7, 22, 31, 34 and 40.
  virtual bool IsRightToLeft() const = 0;
  // Scripts 23, 25 and 29.
  virtual bool IsInScriptGroupA() const = 0;
  // Scripts 23, 24, 25 and 29.
  virtual bool IsInScriptGroupB() const = 0;

  // The codes of the primary and further ranges (and included scripts).
  virtual int GetCodeCount(bool includeIncluded) const = 0;
  virtual char16_t GetFirstCode() const = 0;
  virtual bool Contains(char16_t code, bool includeIncluded) const = 0;

  // Code names: the first range (primary, then further ranges in order)
  // that answers wins, else the base script.
  virtual bool HasCodeNames(bool searchBase) const = 0;
  virtual bool HasCodeName(int name, bool searchBase) const = 0;
  // The code of the name; 0 when no range has it.
  virtual char16_t GetCodeOfName(int name, bool searchBase) const = 0;
  virtual bool GetNameOfCode(char16_t code, int& name, bool searchBase) const = 0;
  virtual bool HasDigits(bool searchBase) const = 0;
  virtual char16_t GetDigitCode(int digit, bool searchBase) const = 0;
  virtual bool IsDigitCode(char16_t code, bool searchBase) const = 0;

  // Numeric codes. A numeric system belongs to the first range registered
  // for it. GetNumericSystem throws sgutil::CLogicException "Script does
  // not support numeric codes!" for an index past the own and the base
  // script's systems; GetNumericCode throws sgutil::CLogicException
  // "Unsupported numeric system for this script." for a system that
  // neither the script nor (searchBase) its base supports.
  virtual bool IsPositionalDigit(char16_t code, bool searchBase) const = 0;
  // The value is written only when the answer is true.
  virtual bool GetPositionalDigitValue(char16_t code, int& value, bool searchBase) const = 0;
  virtual int GetNumericSystemCount(bool searchBase) const = 0;
  virtual int GetNumericSystem(int index) const = 0;
  virtual bool SupportsNumericSystem(int system, bool searchBase) const = 0;
  virtual char16_t GetNumericCode(int system, int value, bool searchBase) const = 0;
  virtual bool GetNumericValue(char16_t code, int& system, int& value, bool searchBase) const = 0;
  // The numeric codes of the primary range, the further ranges, then (with
  // searchBase) the base script; GetNumericCodeAt answers 0 past them.
  virtual int GetNumericCodeCount(bool searchBase) const = 0;
  virtual char16_t GetNumericCodeAt(int index) const = 0;

  virtual sgutil::TMngPointer<IScriptCodeRange> GetCodeRange() const = 0;
  // Empty when there is none or it is gone.
  virtual sgutil::TMngPointer<IScript> GetBaseScript() const = 0;
  // The getters by index throw std::out_of_range ("invalid vector<T>
  // subscript") for an index at or past the count.
  virtual int GetIncludedScriptCount() const = 0;
  virtual sgutil::TMngPointer<IScript> GetIncludedScript(int index) const = 0;
  virtual int GetExtraCodeRangeCount() const = 0;
  virtual sgutil::TMngPointer<IScriptCodeRange> GetExtraCodeRange(int index) const = 0;

  // The script's code sequence: the primary range's codes, each further
  // range's, then each included script's own codes. The ordinal of a code
  // outside it is -1; the code at an ordinal past it is 0xFFFF.
  virtual int GetOrdinalOfCode(char16_t code) const = 0;
  virtual char16_t GetCodeAtOrdinal(int ordinal) const = 0;

  // Linking, while the scripts information loads. A range or script that
  // is there already (the same object) is not added again; a further
  // range's numeric systems that no range supplies yet become the script's.
  virtual void SetBaseScript(const sgutil::TMngPointer<IScript>& base) = 0;
  virtual void AddCodeRange(const sgutil::TMngPointer<IScriptCodeRange>& range) = 0;
  virtual void AddIncludedScript(const sgutil::TMngPointer<IScript>& script) = 0;
};

}  // namespace fenk
