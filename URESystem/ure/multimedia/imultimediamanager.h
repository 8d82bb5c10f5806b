#pragma once
// IMultimediaManager: one set of multimedia files of a library (data, and
// optionally an index and a dictionary), with what it is restricted to.
// The index, dictionary and data are there only when Has... says so.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace ure {

class IMultimediaData;
class IMultimediaDictionary;
class IMultimediaIndex;

class IMultimediaManager {
 public:
  virtual ~IMultimediaManager() = default;

  // 0 when none was given at creation.
  virtual int32_t GetKind() = 0;
  // The library, publication and year that the manager's media belong to.
  virtual void GetRestrictions(fenk::CFENKString& librarySymbol,
                               fenk::CFENKString& publicationSymbol, int32_t& year) = 0;
  virtual fenk::CFENKString GetTitle() = 0;
  virtual fenk::CFENKString GetSymbol() = 0;
  virtual bool HasData() = 0;
  virtual bool HasIndex() = 0;
  virtual sgutil::TMngPointer<IMultimediaIndex> GetIndex() = 0;
  virtual bool HasDictionary() = 0;
  virtual sgutil::TMngPointer<IMultimediaDictionary> GetDictionary() = 0;
  virtual sgutil::TMngPointer<IMultimediaData> GetData() = 0;
};

}  // namespace ure
