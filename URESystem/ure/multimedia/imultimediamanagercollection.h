#pragma once
// IMultimediaManagerCollection: the multimedia managers of the multimedia
// list, and those registered while the program runs, each with the place
// it serves: a library (by symbol), or one publication of it (library,
// language, publication symbol, year).

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace ure {

class IMultimediaManager;

class IMultimediaManagerCollection {
 public:
  virtual ~IMultimediaManagerCollection() = default;

  virtual fenk::CFENKString GetTitle() = 0;
  virtual fenk::CFENKString GetSymbol() = 0;
  // List entries and registered ones.
  virtual uint32_t GetCount() = 0;
  virtual sgutil::TMngPointer<IMultimediaManager> GetMultimediaManager(uint32_t index) = 0;
  // The entry whose manager has the symbol.
  virtual bool FindMultimediaManager(const fenk::CFENKString& symbol, uint32_t& index) = 0;
  virtual void GetRestriction(uint32_t index, fenk::CFENKString& library, uint16_t& language,
                              fenk::CFENKString& publication, int32_t& year) = 0;
  // Whether the entry may serve the library.
  virtual bool IsForLibrary(uint32_t index, const fenk::CFENKString& library) = 0;
  // Whether the entry serves that place.
  virtual bool MatchesRestriction(uint32_t index, const fenk::CFENKString& library,
                                  uint16_t language, const fenk::CFENKString& publication,
                                  int32_t year) = 0;
  // Whether the entry is bound to exactly the library.
  virtual bool IsLibraryEntry(uint32_t index, const fenk::CFENKString& library) = 0;
  // Whether the entry is bound to exactly the publication.
  virtual bool IsPublicationEntry(uint32_t index, const fenk::CFENKString& library,
                                  uint16_t language, const fenk::CFENKString& publication,
                                  int32_t year) = 0;

  // Registers a manager for the place it reports itself.
  virtual bool AddMultimediaManager(const sgutil::TMngPointer<IMultimediaManager>& manager) = 0;
  virtual bool AddMultimediaManager(const fenk::CFENKString& library,
                                    const sgutil::TMngPointer<IMultimediaManager>& manager) = 0;
  virtual bool AddMultimediaManager(const fenk::CFENKString& library, uint16_t language,
                                    const fenk::CFENKString& publication, int32_t year,
                                    const sgutil::TMngPointer<IMultimediaManager>& manager) = 0;
  // Registered entries of the library without a publication.
  virtual bool RemoveLibraryMultimediaManagers(const fenk::CFENKString& library) = 0;
  // Registered entries of exactly that publication.
  virtual bool RemovePublicationMultimediaManagers(const fenk::CFENKString& library,
                                                   uint16_t language,
                                                   const fenk::CFENKString& publication,
                                                   int32_t year) = 0;
  virtual void RemoveAllLibraryMultimediaManagers() = 0;
  virtual void RemoveAllPublicationMultimediaManagers() = 0;
};

}  // namespace ure
