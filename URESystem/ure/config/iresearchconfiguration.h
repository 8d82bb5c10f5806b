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
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/config/icollectionidprovider.h"
#include "ure/references/publicationreference.h"

namespace sgdas {
class IFileStorage;
}

namespace ure {

class IBibleCollection;
class ILibrary;
class IMultimediaManagerCollection;
class IPublicationCollection;
class IReferenceWorkCollection;

// One publication a library may use (a Bible or reference work), with a
// flag that the configurations set on every choice they build.
struct CPublicationChoice {
  CPublicationReference reference;
  bool flag = true;
};

// One entry of a multimedia collection that applies to a collection: the
// multimedia collection's symbol, the entry's index there and the
// publication the entry is restricted to. The configurations build
// references of kind 1.
struct CMultimediaEntryReference {
  int32_t kind = 0;
  fenk::CFENKString collectionSymbol;
  int32_t entry = -1;
  fenk::CFENKString publicationSymbol;
  int32_t value = 0;
};

// A collection registered into a configuration at run time: the
// collection, its kind (one of IResearchConfiguration's kinds), the id the
// registering code drew through NewCollectionID and the storage of its
// file, which may be empty.
struct CCollectionRegistration {
  sgutil::TMngPointer<IPublicationCollection> collection;
  int32_t kind = 0;
  uint32_t id = 0;
  sgutil::TMngPointer<sgdas::IFileStorage> storage;
};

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
  // Adds a collection after the ones the configuration loads itself; false
  // when the collection is not of the interface its kind names, for an
  // unknown kind or for id 0. Ids are not checked: a repeated id is found as its first
  // registration.
  virtual bool RegisterCollection(CCollectionRegistration record) = 0;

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

  // --- A library's choice of reference work and Bible --------------------------
  // The reference works (or Bibles) of the configuration's list, the first
  // in the library's language in front, the others in list order; made on
  // first request and kept. Throw as GetLibraryInformation for an id that
  // names no library.
  virtual uint32_t GetReferenceWorkChoices(uint32_t libraryId,
                                           std::vector<CPublicationChoice>& choices) = 0;
  // The chosen one (the first, unless set); empty without choices. A chosen
  // index past the list throws std::out_of_range.
  virtual CPublicationReference GetPreferredReferenceWork(uint32_t libraryId) = 0;
  // Replaces the library's choices; a chosen index past a non-empty list
  // throws std::out_of_range and changes nothing.
  virtual void SetReferenceWorkChoices(uint32_t libraryId,
                                       const std::vector<CPublicationChoice>& choices,
                                       uint32_t chosen) = 0;
  virtual uint32_t GetBibleChoices(uint32_t libraryId,
                                   std::vector<CPublicationChoice>& choices) = 0;
  virtual CPublicationReference GetPreferredBible(uint32_t libraryId) = 0;
  virtual void SetBibleChoices(uint32_t libraryId, const std::vector<CPublicationChoice>& choices,
                               uint32_t chosen) = 0;

  // The multimedia entries that may serve the collection (a library by its
  // symbol) without being bound to a library: the registered collections'
  // first, then the own collection's; made on first request and kept.
  virtual uint32_t GetMultimediaEntries(uint32_t id,
                                        std::vector<CMultimediaEntryReference>& entries) = 0;
  virtual void SetMultimediaEntries(uint32_t id,
                                    const std::vector<CMultimediaEntryReference>& entries) = 0;

  // --- Reference works, Bibles and publication lists ---------------------------
  virtual uint32_t GetReferenceWorkCollectionCount() = 0;
  virtual uint32_t GetReferenceWorkCollectionID(uint32_t index) = 0;
  virtual void SelectReferenceWorkCollection(uint32_t index) = 0;
  virtual uint32_t GetCurrentReferenceWorkCollectionID() = 0;
  // Throws CPublicationCollectionUnavailableException "Reference work
  // collection is unavailable." for another id.
  virtual sgutil::TMngPointer<IReferenceWorkCollection> GetReferenceWorkCollection(uint32_t id) = 0;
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
