#pragma once
// ISelection: what a part has selected; only its emptiness is common to
// every kind of selection.

namespace appframework {

class ISelection {
 public:
  virtual ~ISelection() = default;
  virtual bool IsEmpty() const = 0;
};

}  // namespace appframework
