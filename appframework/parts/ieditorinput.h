#pragma once
// IEditorInput: what an editor shows; the research layers implement it for
// documents and media. Inputs travel in sgutil::TMngPointer.

namespace appframework {

class IEditorInput {
 public:
  virtual ~IEditorInput() = default;
  // Whether the other input stands for the same content.
  virtual bool Equals(IEditorInput* other) = 0;
};

}  // namespace appframework
