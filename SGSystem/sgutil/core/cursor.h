#pragma once
// ICursor: a cursor that moves both ways over a sequence. A move answers
// false, leaving the cursor invalid, when there is no such element; moving
// on from an invalid cursor answers false.

namespace sgutil {

class ICursor {
 public:
  virtual ~ICursor() = default;
  virtual bool MoveFirst() = 0;
  virtual bool MoveNext() = 0;
  virtual bool MovePrevious() = 0;
  virtual bool MoveLast() = 0;
  virtual bool IsValid() = 0;
};

}  // namespace sgutil
