#pragma once
// CFileProcessor: the folder walker of the data-access module's folder
// creators. It walks like the file-system creator's walker (every file
// below the starting folder, reported as a path relative to it), but tells
// the processor nothing when a folder's listing ends: the creator ends an
// enumeration itself, once, after every folder it walks.

#include "sgdas/fileprocessor.h"

namespace fenkdas {

class CFileProcessor : public sgdas::CFileProcessor {
 public:
  using sgdas::CFileProcessor::CFileProcessor;
  void EnumerationFinished() override {}
};

}  // namespace fenkdas
