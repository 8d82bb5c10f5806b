#pragma once
// CLibraryCollection: the libraries the list of libraries names, each with
// its folder, file name, language, collection id, title and symbol, filled
// once by the list's loader and only read afterwards. Every library's
// files are found the same way: its information file named by its
// configuration, resolved against the list's folder, through the session's
// data access.
#include <cstdint>
#include <string>
#include <vector>

#include "ure/collections/ilibrarycollection.h"
#include "ure/collections/librariesfileloader.h"

namespace sgutil {
class CSession;
}

namespace ure {

class CLibraryProperties;

class CLibraryCollection : public ILibraryCollection, public ILibraryCollectionLoader {
 public:
  // folder: the list file's folder, against which relative library folders
  // are taken. With verifyLibraries, a library whose information file or
  // language is missing is left out. The session must outlive the
  // collection.
  CLibraryCollection(sgutil::CSession* session, std::u16string folder, bool verifyLibraries);

  uint32_t GetCount() override { return static_cast<uint32_t>(m_entries.size()); }
  CLibraryInfo GetLibraryInfo(uint32_t index) override { return Entry(index).info; }
  // Throws what opening the library throws.
  sgutil::TMngPointer<ILibrary> OpenLibrary(uint32_t index) override;
  sgutil::TMngPointer<sgdas::IFileStorage> GetFileStorage(uint32_t index) override {
    return Entry(index).storage;
  }
  bool IsLibraryInformationAvailable(uint32_t index) override;
  // The library's own properties from its information file, without opening
  // the library; false when the file or its properties are missing. Throws
  // what reading them throws.
  bool ReadLibraryProperties(uint32_t index, CLibraryProperties& properties);

  // With verified libraries, the libraries left out because their
  // information file is missing or cannot be read, one text each that
  // names the file and the cause, in the list's order.
  const std::vector<std::u16string>& GetLeftOutEntries() const { return m_leftOut; }

  // Throws what reading the library's configuration throws.
  void AddLibrary(const std::u16string& path, const std::u16string& fileName,
                  const fenk::CFENKString& title, const fenk::CFENKString& symbol,
                  uint16_t language, ICollectionIDProvider& provider) override;

 private:
  struct SEntry {
    std::u16string path;
    std::u16string fileName;
    uint16_t language;
    uint32_t id;
    CLibraryInfo info;
    sgutil::TMngPointer<sgdas::IFileStorage> storage;
  };
  struct SLocation {
    std::u16string key;
    std::u16string path;
  };

  const SEntry& Entry(uint32_t index) const { return m_entries.at(index); }
  // The library's information file as its configuration names it.
  SLocation InformationFile(const std::u16string& path, const std::u16string& fileName) const;

  sgutil::CSession* m_session;
  bool m_verifyLibraries;
  std::u16string m_folder;
  std::vector<SEntry> m_entries;
  std::vector<std::u16string> m_leftOut;
};

}  // namespace ure
