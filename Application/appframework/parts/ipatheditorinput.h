#pragma once
// IPathEditorInput: an editor input that names a file by its path (a file
// the user or another program opened, outside any library). Editors ask
// for it through the input's GetAdapter.

#include <string>

namespace appframework {

class IPathEditorInput {
 public:
  virtual ~IPathEditorInput() = default;
  virtual std::u16string GetPath() = 0;
};

}  // namespace appframework
