/*
 * Keeps one keyword table in a function-local static, built on first use, so that getting and
 * unloading reach the same object.
 */
#include "ureformats/publication/parsekeys.h"

#include "fenkbase/parsing/parsetable.h"

namespace ure {

namespace {

fenk::CParseTable& ParseKeys() {
  static fenk::CParseTable keys(u"UREPARSEKEYS", kParseKeyCount);
  return keys;
}

}  // namespace

const std::vector<fenk::CFENKString>& GetParseKeys() { return ParseKeys().Get(); }

void internal::UnloadParseKeys() { ParseKeys().Unload(); }

}  // namespace ure
