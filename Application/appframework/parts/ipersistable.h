#pragma once
// Parts that keep state between sessions in a memento: a view saves into
// the child its reference names after it, and an editor is also given its
// saved state before Init.

namespace appframework {

class IMemento;

class IPersistable {
 public:
  virtual ~IPersistable() = default;
  virtual void SaveState(IMemento* memento) = 0;
};

class IPersistableEditor : public IPersistable {
 public:
  // Called before Init; the memento is null when nothing was saved.
  virtual void RestoreState(IMemento* memento) = 0;
};

}  // namespace appframework
