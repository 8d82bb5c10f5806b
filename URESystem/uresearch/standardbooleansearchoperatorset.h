#pragma once
// CStandardBooleanSearchOperatorSet: the operator set of the program. It
// holds, first, the operators that the scripts define as special
// characters (so that the operators can be typed in every script), then a
// fixed list of 167 FENK codes: the word-id marker, AND, adjacency, OR and
// escape, and the quotation marks and XOR codes of the scripts' code
// groups. Entries are only appended.

#include <cstdint>
#include <map>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "ure/search/isearchoperatorset.h"

namespace fenk {
class IScriptsInfo;
}

namespace ure {

class CStandardBooleanSearchOperatorSet : public ISearchOperatorSet {
 public:
  // The special characters of one script, by special-character kind:
  // 12 AND (twice: adjacency), 19 one character, 20 NOT, 22 any
  // characters, 23 and 24 the group brackets (swapped for a right-to-left
  // script), 25 OR, 26 to 28 NOT signs. An extension script contributes
  // nothing.
  struct SScriptSpecials {
    bool rightToLeft = false;
    bool extension = false;
    std::map<int32_t, char16_t> characters;
  };

  // The entries of the scripts of the default FENK session, then the fixed
  // entries. Throws what the session's scripts information throws (no
  // FENK system).
  CStandardBooleanSearchOperatorSet();
  // The entries of the scripts, in order, then the fixed entries.
  explicit CStandardBooleanSearchOperatorSet(const std::vector<SScriptSpecials>& scripts);

  uint32_t GetCount() override { return static_cast<uint32_t>(m_entries.size()); }
  fenk::CFENKString& GetOperator(fenk::CFENKString& text, uint32_t index, int32_t& kind,
                                 bool& singleBlank) override;
  // Appends an entry.
  void AddOperator(const fenk::CFENKString& text, int32_t kind);

  // The special characters of every script of the scripts information, by
  // script number.
  static std::vector<SScriptSpecials> GetScriptSpecials(fenk::IScriptsInfo& scripts);

 private:
  struct SEntry {
    int32_t kind;
    fenk::CFENKString text;
  };

  void AddScript(const SScriptSpecials& script);
  void AddFixedEntries();

  std::vector<SEntry> m_entries;
};

}  // namespace ure
