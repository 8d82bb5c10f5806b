#pragma once
// The table of creators by codec number that each of a session's three codec
// factories keeps. The factories differ only in what they create and in the
// source names of their exceptions.

#include <map>

#include "sgcodec/icodeccontext.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/text/unicodecodepageconvert.h"

namespace sgcodec::internal {

template <class Creator>
class TCreatorTable {
 public:
  // Throws CFactoryDuplicateCreatorFoundException (with the given location)
  // when the number has a creator already; the table is then unchanged.
  void Add(CodecNumber number, sgutil::TMngPointer<Creator> creator, const char16_t* sourceFile,
           int32_t line) {
    if (!m_creators.emplace(number, std::move(creator)).second) {
      throw sgutil::CFactoryDuplicateCreatorFoundException(sourceFile, line);
    }
  }

  // Throws CFactoryNoCreatorFoundException (with the given location) when
  // the number has none.
  Creator& Find(CodecNumber number, const char16_t* sourceFile, int32_t line) const {
    const auto found = m_creators.find(number);
    if (found == m_creators.end()) {
      throw sgutil::CFactoryNoCreatorFoundException(sourceFile, line);
    }
    return *found->second;
  }

  void Clear() { m_creators.clear(); }

 private:
  std::map<CodecNumber, sgutil::TMngPointer<Creator>> m_creators;
};

}  // namespace sgcodec::internal
