#pragma once
// CFileProcessor: the directory walker behind the file-system creator's
// EnumerateSubKeyNames. It walks into every folder it meets, depth first,
// and reports each file as its path relative to the folder the walk started
// in.

#include <string>
#include <vector>

#include "sgdas/istreambuffercreator.h"
#include "sgutil/files/systemdirectoryiteminfo.h"

namespace sgdas {

class CFileProcessor : public sgutil::IDirectoryItemProcessor {
 public:
  // The processor is the caller's and must outlive the walk.
  explicit CFileProcessor(ISubKeyNameProcessor& processor);

  // A folder (but . and ..) is walked at once and answers true; a file is
  // reported, and the processor's false stops only the walk of the folder
  // being listed.
  bool ProcessItem(const sgutil::ISystemDirectoryItemInfo& item) override;
  // Passed on: once per folder walked, the outermost last.
  void EnumerationFinished() override;

 private:
  ISubKeyNameProcessor& m_processor;
  // The folders between the start of the walk and the folder being listed.
  std::vector<std::u16string> m_folders;
};

}  // namespace sgdas
