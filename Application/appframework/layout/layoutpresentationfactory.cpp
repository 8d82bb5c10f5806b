/*
 * Keeps one shared factory pointer in a function-local static, so it is constructed on first use;
 * the getter fills an empty slot and the setter replaces its content.
 */
#include "appframework/layout/layoutpresentationfactory.h"

#include "appframework/presentations/workbenchpresentationfactory.h"

namespace appframework::internal {

namespace {

sgutil::TMngPointer<CAbstractPresentationFactory>& LayoutFactorySlot() {
  static sgutil::TMngPointer<CAbstractPresentationFactory> factory;
  return factory;
}

}  // namespace

sgutil::TMngPointer<CAbstractPresentationFactory> GetLayoutPresentationFactory() {
  sgutil::TMngPointer<CAbstractPresentationFactory>& slot = LayoutFactorySlot();
  if (slot.Get() == nullptr) slot.Reset(new CWorkbenchPresentationFactory);
  // Returned as a copy, so a later set does not change a pointer the caller already holds.
  return slot;
}

void SetLayoutPresentationFactory(
    const sgutil::TMngPointer<CAbstractPresentationFactory>& factory) {
  LayoutFactorySlot() = factory;
}

}  // namespace appframework::internal
