#include "app/synchronization/synchronizelinkcompoundcontributionitem.h"

#include "appframework/nativewindow/mfcimagedescriptor.h"
#include "sgutil/core/exception.h"

sgutil::TMngPointer<appframework::CImageDescriptor>
CSynchronizeLinkCompoundContributionItem::GetItemImageDescriptor() {
  try {
    return sgutil::TMngPointer<appframework::CImageDescriptor>(
        new appframework::ext::win32::CMFCImageDescriptor(kBitmap, kHighColourBitmap, kCommandId,
                                                          false));
  } catch (const sgutil::CException&) {
    // A missing or damaged picture leaves the entries without one; the
    // menu still works.
    return {};
  }
}
