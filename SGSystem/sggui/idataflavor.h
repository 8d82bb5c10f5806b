#pragma once
// Data transfer: a kind of data (IDataFlavor), a source that offers its data
// in several flavours (IFlavoredDataProvider) and a factory of such sources.
// nativewindow/win32dataflavor.h gives the flavours of the clipboard.

#include <cstdint>
#include <vector>

#include "sgutil/core/mngpointer.h"

namespace sggui {

class IDataFlavor {
 public:
  virtual ~IDataFlavor() = default;
  virtual bool Equals(const IDataFlavor& other) const = 0;

 protected:
  IDataFlavor() = default;
};

class IFlavoredDataProvider {
 public:
  virtual ~IFlavoredDataProvider() = default;
  // Replaces the vector's contents with the flavours offered (not owned by
  // the caller) and returns their count.
  virtual int32_t GetFlavors(std::vector<IDataFlavor*>& flavors) = 0;
  // Fills at most `size` bytes; the bytes written, 0 for a flavour not
  // offered.
  virtual int32_t GetData(const IDataFlavor& flavor, void* buffer, uint32_t size) = 0;
  // The bytes of the flavour's data, 0 when not offered.
  virtual int32_t GetDataSize(const IDataFlavor& flavor) = 0;
  virtual bool SupportsFlavor(const IDataFlavor& flavor) = 0;

 protected:
  IFlavoredDataProvider() = default;
};

class IFlavoredDataProviderFactory {
 public:
  virtual ~IFlavoredDataProviderFactory() = default;
  virtual sgutil::TMngPointer<IFlavoredDataProvider> CreateDataProvider() = 0;

 protected:
  IFlavoredDataProviderFactory() = default;
};

}  // namespace sggui
