#pragma once
// IResearchConfiguration: the publication collections a user researches in
// (the libraries, the reference works, the Bibles and the publication
// lists), each known by a collection id drawn from the provider the
// configuration was opened with; id 0 names no collection. Collections are
// loaded on first need and kept until Close; every operation that loads
// throws CPublicationCollectionUnavailableException while the
// configuration is closed.
//
// Indexes past a count give id 0 and select nothing.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/config/icollectionidprovider.h"

namespace sgdas {
class IFileStorage;
}

namespace ure {

class IBibleCollection;
class ILibrary;
class IMultimediaManagerCollection;
class IPublicationCollection;
class IReferenceWorkCollection;

class IResearchConfiguration {
 public:
  // The kinds GetCollectionKind answers.
  static constexpr int kLibrary = 0;
  static constexpr int kBibleCollection = 1;
  static constexpr int kReferenceWorkCollection = 2;
  static constexpr int kPublicationCollection = 3;

  virtual ~IResearchConfiguration() = default;

  // Closes the configuration first when it is open, then opens it with the
  // provider; true when it could be opened.
  virtual bool Open(const sgutil::TMngPointer<ICollectionIDProvider>& provider) = 0;
  virtual bool IsOpen() = 0;
  virtual bool GetCreationFlag() = 0;
  // Whether the organisation blocks access to a library of the
  // configuration.
  virtual bool IsBlocked() = 0;
  // Drops every loaded collection and the provider.
  virtual void Close() = 0;

  // --- Any collection, by id -------------------------------------------------
  virtual bool HasCollection(uint32_t id) = 0;
  // Whether its files are there.
  virtual bool IsCollectionAvailable(uint32_t id) = 0;
  // Empty for an id the configuration does not hold.
  virtual fenk::CFENKString GetCollectionTitle(uint32_t id) = 0;
  virtual fenk::CFENKString GetCollectionSymbol(uint32_t id) = 0;
  // Throws CPublicationCollectionUnavailableException "Publication
  // collection is unavailable." for an id the configuration does not hold.
  virtual sgutil::TMngPointer<IPublicationCollection> GetCollection(uint32_t id) = 0;
  // One of the kinds; throws CPublicationCollectionUnavailableException
  // "Library is unavailable." for an id the configuration does not hold.
  virtual int GetCollectionKind(uint32_t id) = 0;
  // The storage of the collection's file (a library's information file, a
  // list's list file); false, the pointer emptied, without one.
  virtual bool GetCollectionFileStorage(uint32_t id,
                                        sgutil::TMngPointer<sgdas::IFileStorage>& storage) = 0;
  virtual uint32_t NewCollectionID() = 0;

  // --- Libraries ---------------------------------------------------------------
  virtual uint32_t GetLibraryCount() = 0;
  virtual uint32_t GetLibraryID(uint32_t index) = 0;
  virtual void SelectLibrary(uint32_t index) = 0;
  // The selected library, else the first; 0 without libraries.
  virtual uint32_t GetCurrentLibraryID() = 0;
  // The library's own title, symbol and language from its information
  // file; false when they cannot be read. Throws
  // CPublicationCollectionUnavailableException "Library is unavailable."
  // for an id that names no library.
  virtual bool GetLibraryInformation(uint32_t id, fenk::CFENKString& title,
                                     fenk::CFENKString& symbol, uint16_t& language) = 0;
  // A new library object on every call; throws as GetLibraryInformation,
  // and what opening the library throws.
  virtual sgutil::TMngPointer<ILibrary> GetLibrary(uint32_t id) = 0;

  // --- Reference works, Bibles and publication lists ---------------------------
  virtual uint32_t GetReferenceWorkCollectionCount() = 0;
  virtual uint32_t GetReferenceWorkCollectionID(uint32_t index) = 0;
  virtual void SelectReferenceWorkCollection(uint32_t index) = 0;
  virtual uint32_t GetCurrentReferenceWorkCollectionID() = 0;
  // Throws CPublicationCollectionUnavailableException "Reference work
  // collection is unavailable." for another id.
  virtual sgutil::TMngPointer<IReferenceWorkCollection> GetReferenceWorkCollection(
      uint32_t id) = 0;
  virtual uint32_t GetBibleCollectionCount() = 0;
  virtual uint32_t GetBibleCollectionID(uint32_t index) = 0;
  virtual void SelectBibleCollection(uint32_t index) = 0;
  virtual uint32_t GetCurrentBibleCollectionID() = 0;
  // Throws CPublicationCollectionUnavailableException "Bible collection is
  // unavailable." for another id.
  virtual sgutil::TMngPointer<IBibleCollection> GetBibleCollection(uint32_t id) = 0;
  virtual uint32_t GetPublicationCollectionCount() = 0;
  virtual uint32_t GetPublicationCollectionID(uint32_t index) = 0;

  // --- Multimedia collections, by index ----------------------------------------
  // The configuration's own collection (from "Multimedia.list", else a
  // standard one) is index 0; the collections registered at run time
  // follow, the first of them always the register-only default one.
  virtual uint32_t GetMultimediaCollectionCount() = 0;
  // Index 0 makes the own collection current.
  virtual void SelectMultimediaCollection(uint32_t index) = 0;
  virtual sgutil::TMngPointer<IMultimediaManagerCollection> GetCurrentMultimediaCollection() = 0;
  // Empty past the count.
  virtual sgutil::TMngPointer<IMultimediaManagerCollection> GetMultimediaCollection(
      uint32_t index) = 0;
  // The first collection of that symbol.
  virtual bool FindMultimediaCollection(const fenk::CFENKString& symbol, uint32_t& index) = 0;
};

}  // namespace ure
