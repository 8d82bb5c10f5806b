// Builds a FENK configuration manager on the registry its environment names,
// once a byte arrives on standard input, so that a test can release several
// of these at the same moment. Exit code 0 when the manager was built.

#include <cstdio>
#include <exception>

#include "fenkbase/system/fenkconfigmanager.h"

int main() {
  if (std::fgetc(stdin) == EOF) return 2;
  try {
    fenk::CFENKConfigManager manager;
    return manager.HasSession(u"A") && manager.HasSession(u"B") ? 0 : 3;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
  }
}
