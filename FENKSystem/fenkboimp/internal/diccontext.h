#pragma once
// diccontext: a collation dictionary. It rewrites a prepared text position
// by position: of the dictionary keys that start at a position it picks,
// by the text around the key, one variant and writes its codes in place of
// the position's code, so that a code's sort value can depend on its
// neighbours.
//
// Loaded once while the letter tables are built; Segment then changes only
// the context's work fields and output, so it runs under the collation
// lock. An unloaded dictionary leaves every text unchanged.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fenkboimp/internal/memarea.h"
#include "fenkboimp/text/stringcompare.h"

namespace sgutil {
class IRStreamBuffer;
}

namespace fenk {

class CStringCompare::diccontext {
 public:
  diccontext();
  virtual ~diccontext();
  diccontext(const diccontext&) = delete;
  diccontext& operator=(const diccontext&) = delete;

  // Opens the file through the default session's redirector and loads it.
  // Opening and reading failures raise the data-access and stream
  // exceptions; see the other Load for the rest.
  void Load(const std::u16string& association, const std::u16string& path);
  // Reads a dictionary file. A wrong version, an empty code table or one
  // that cannot be built leave the dictionary unloaded; a file shorter than
  // its header says, or whose structure is inconsistent, raises
  // CCollationDictionaryFormatException and leaves it unloaded.
  void Load(sgutil::IRStreamBuffer& file);
  bool IsLoaded() const { return state_ != nullptr; }

  // The rewritten text: the input itself when the dictionary is unloaded or
  // the text holds a code marked in the dictionary's bitmap, else the
  // context's output, valid until the next call. Always true.
  bool Segment(const char16_t* codes, uint32_t count, const char16_t*& out, uint32_t& outCount);

 private:
  struct SState;
  class CWalker;

  std::unique_ptr<SState> state_;
  std::unique_ptr<minicode3> table_;
  memarea pool_;
};

}  // namespace fenk
