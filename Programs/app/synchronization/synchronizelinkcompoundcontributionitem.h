#pragma once
// CSynchronizeLinkCompoundContributionItem: the application's dynamic menu
// of a link with several targets in the document editor's context menu
// ("sg.ui.sglibrary.synchronizeLinkMenu.links"), each entry under command
// 32999 with the picture of the application's link tool bar. The same
// object serves as the menu's visibility test. User-interface thread only.

#include <cstdint>

#include "ureappframework/actions/synchronizelinkcompoundcontributionitem.h"

class CSynchronizeLinkCompoundContributionItem
    : public ureappframework::CAbstractSynchronizeLinkCompoundContributionItem {
 public:
  static constexpr uint32_t kCommandId = 32999;
  static constexpr uint16_t kBitmap = 31202;
  static constexpr uint16_t kHighColourBitmap = 31203;

  // Empty when the pictures cannot be had: the entries then show no image.
  sgutil::TMngPointer<appframework::CImageDescriptor> GetItemImageDescriptor() override;
  uint32_t GetItemCommandId() override { return kCommandId; }
};
