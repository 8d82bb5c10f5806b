#pragma once
// ChangeMarking: stores a value into a member and raises its owner's
// modified flag, both only when the value differs, so that setting what is
// already there leaves an object unmodified.

namespace fenk::internal {

template <class T>
void ChangeMarking(T& member, const T& value, bool& modified) {
  if (member == value) return;
  member = value;
  modified = true;
}

}  // namespace fenk::internal
