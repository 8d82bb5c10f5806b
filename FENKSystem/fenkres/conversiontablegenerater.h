#pragma once
// CConversionTableGenerater: compiles FENK/Unicode mapping text files into
// the binary conversion table that the conversion reads (a target table and
// a condition table; docs/formats/conversion-table-text.md gives both the
// text and the binary layout). A session may build its conversion tables
// this way at run time instead of shipping "m2u.dat" and "u2m.dat".
//
// Each line maps a source code sequence to one or more targets, each
// target optionally conditioned on a language ("L"), a script ("S") and
// text kinds ("T"):
//
//   41h = 61                      unconditional target
//   41h = 61 | [L:ENG;T:TX]62     a second target for English running text
//
// Languages are looked up by symbol and scripts by name through the lookups
// given to the constructor. A generator is used by one thread at a time.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sgutil/streams/istream.h"

namespace fenk {

class CConversionTableGenerater {
 public:
  // The failures reported for a line, which is then left out.
  enum Error : int32_t {
    kNoTarget = 1,
    kTooManyTargets = 2,
    kUnconditionalTargetNotFirst = 3,
    kSeveralUnconditionalTargets = 4,
    kSourceDefinedTwice = 5,
    // The file cannot be read (line 0); it contributes nothing.
    kFileUnreadable = 6,
  };
  // Called for each failure: (file path, line number from 1, error).
  using ErrorCallback = std::function<void(const std::u16string&, uint32_t, int32_t)>;

  // The language index of a symbol; throws for a symbol it does not know.
  using LanguageLookup = std::function<uint16_t(const std::string& symbol)>;
  // The names of the scripts, script i at position i.
  using ScriptNamesLookup = std::function<std::vector<std::string>()>;

  // The lookups are asked only for lines that name a language or a script;
  // the script names once per process.
  CConversionTableGenerater(LanguageLookup languages, ScriptNamesLookup scripts);

  // Reads the files in order and writes the target table, then the
  // condition table, to the output. Lines that do not parse are left out
  // silently; the lookups' exceptions and the callback's leave the call,
  // the output then holding nothing of this call.
  void Generate(const std::vector<std::u16string>& files, sgutil::TIWStream<char>& output,
                const ErrorCallback& callback);

 private:
  LanguageLookup m_languages;
  ScriptNamesLookup m_scripts;
};

}  // namespace fenk
