#pragma once
// The FENK parse tables: the words of the FENK system's keyword files,
// read from three FENK string files among the default session's system
// files (the data-access key "SYSTEM_TEXT"):
// - CFENKParseKeys: the 12 keywords of "FENKPARSEKEYS" (language, path,
//   file names, section, end, default, and the header, start, end, option,
//   marker and range keywords of the conversion-override files);
// - CFENKParseValues: the 32 value words of "FENKPARSEVALUES" (the table
//   names of the conversion-override files);
// - CFENKParseOptions: the 3 named options of "FENKPARSEOPTIONS", a split
//   file whose records 1 to 3 are a name and a value.
//
// Keywords and values are loaded once per process by the first object made
// (fenkbase/parsing/parsetable.h) and shared; a failed load throws out of the
// constructor and the next constructor reads the file anew. Options are
// read by each object. Objects may be made and read on any thread.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class CStringFileReader;

inline constexpr uint32_t kFENKParseKeyCount = 12;
inline constexpr uint32_t kFENKParseValueCount = 32;
inline constexpr uint32_t kFENKParseOptionCount = 3;

class CFENKParseKeys {
 public:
  // Loads the keyword table when it is not loaded; the data access's and
  // the string file's exceptions pass through.
  CFENKParseKeys();
  // Keyword index 0 to 11; std::out_of_range for any other.
  const CFENKString& GetKey(uint32_t index) const { return m_keys->at(index); }

 private:
  const std::vector<CFENKString>* m_keys;
};

class CFENKParseValues {
 public:
  CFENKParseValues();
  // Value index 0 to 31; std::out_of_range for any other.
  const CFENKString& GetValue(uint32_t index) const { return m_values->at(index); }

 private:
  const std::vector<CFENKString>* m_values;
};

class CFENKParseOptions {
 public:
  // Reads the options file; the data access's and the string file's
  // exceptions pass through.
  CFENKParseOptions();
  // Appends field 0 of records 1 to 3 to the names and field 1 to the
  // values; the reader's exceptions pass through (a record without field 1
  // among them).
  void ReadOptions(const CStringFileReader& reader);
  // A copy of option n's value, n from 1; std::out_of_range ("invalid
  // vector<T> subscript") for 0 and past the options.
  CFENKString GetValue(uint32_t option) const;

 private:
  std::vector<CFENKString> m_names;
  std::vector<CFENKString> m_values;
};

}  // namespace fenk
