#pragma once
// The line processor of the research engine's keyword files: a paragraph
// whose keyword the loader does not know is skipped, never an error, so
// that files written for later versions still load.
#include "fenkbase/system/fenkconfigurationfileparser.h"

namespace ure {

class CFENKLineProcessorAcceptUnknownKeywords : public fenk::IFENKLineProcessor {
 public:
  bool ProcessUnknownParagraph(const fenk::CFENKString&) override { return true; }
  void EndOfFile() override {}
};

}  // namespace ure
