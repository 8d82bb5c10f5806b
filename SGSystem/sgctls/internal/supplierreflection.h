#pragma once
// Hands a list's own-data notifications (cache hint, cell request, find) to
// the supplier that feeds the list, as the list controls over suppliers do.

#include "sgctls/controls/listview.h"

namespace sgctls::internal {

// True when the notification was one of the three (answered into result:
// the found row, -1 without a supplier; 0 for the others).
template <class TSupplier>
bool ReflectToSupplier(TSupplier* supplier, controls::NmHdr& header, platform::LResult& result) {
  result = 0;
  switch (header.code) {
    case controls::kLvnOdCacheHint: {
      const auto& hint = reinterpret_cast<const controls::NmLvCacheHint&>(header);
      if (supplier != nullptr) supplier->CacheHint(hint.from, hint.to);
      return true;
    }
    case controls::kLvnGetDispInfoW: {
      auto& request = reinterpret_cast<controls::NmLvDispInfo&>(header);
      if (supplier != nullptr) supplier->GetDispInfo(request.item);
      return true;
    }
    case controls::kLvnOdFindItemW: {
      const auto& request = reinterpret_cast<const controls::NmLvFindItem&>(header);
      result = supplier != nullptr ? supplier->FindItem(request.start, request.findInfo) : -1;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace sgctls::internal
