#pragma once
// Saved state of parts: a tree of named nodes holding typed values by key.
// CProfileMemento keeps the tree in the user compartment of the registry
// below the application's profile key (sgappshare::GetApplicationProfileKey):
// every memento is a key, every child a sub-key named after its type, every
// value a registry value. Integers are REG_DWORD, texts REG_SZ, floats
// 4-byte REG_BINARY (IEEE single precision), byte blocks REG_BINARY.
//
// Mementos hold no open key; each operation opens and closes what it needs.
// Stored values are outside data: a read answers true only for a value of
// its own type (a float or an integer only for exactly 4 bytes) and leaves
// the out value unchanged otherwise. Registry failures propagate as the
// profile's exceptions. User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/core/mngpointer.h"

namespace appframework {

class IMemento {
 public:
  virtual ~IMemento() = default;
  virtual sgutil::TMngPointer<IMemento> CreateChild(const std::u16string& type) = 0;
  // Empty when the child does not exist.
  virtual sgutil::TMngPointer<IMemento> GetChild(const std::u16string& type) = 0;
  virtual std::vector<sgutil::TMngPointer<IMemento>> GetChildren(const std::u16string& type) = 0;
  virtual bool GetFloat(const std::u16string& key, float& value) = 0;
  virtual bool GetInteger(const std::u16string& key, int32_t& value) = 0;
  virtual bool GetString(const std::u16string& key, std::u16string& value) = 0;
  virtual void PutFloat(const std::u16string& key, float value) = 0;
  virtual void PutInteger(const std::u16string& key, int32_t value) = 0;
  virtual void PutString(const std::u16string& key, const std::u16string& value) = 0;
};

namespace ext::win32 {

class CProfileMemento : public IMemento {
 public:
  // section: the key path below the profile key; "" for the root.
  explicit CProfileMemento(std::u16string section);

  // The child types: an empty type, or one that holds a backslash, names no
  // child (it would reach this key itself or keys below another child) and
  // throws sgutil::CLogicException.
  // Creates the child's key.
  sgutil::TMngPointer<IMemento> CreateChild(const std::u16string& type) override;
  sgutil::TMngPointer<IMemento> GetChild(const std::u16string& type) override;
  // Always empty: children are reached by type only.
  std::vector<sgutil::TMngPointer<IMemento>> GetChildren(const std::u16string& type) override;
  bool GetFloat(const std::u16string& key, float& value) override;
  bool GetInteger(const std::u16string& key, int32_t& value) override;
  bool GetString(const std::u16string& key, std::u16string& value) override;
  void PutFloat(const std::u16string& key, float value) override;
  void PutInteger(const std::u16string& key, int32_t value) override;
  void PutString(const std::u16string& key, const std::u16string& value) override;

  virtual bool GetBinary(const std::u16string& key, std::vector<uint8_t>& data);
  virtual void PutBinary(const std::u16string& key, const std::vector<uint8_t>& data);
  // Deletes the child's key with everything below it.
  virtual void DeleteChild(const std::u16string& type);

  // The memento's full key path in the user compartment.
  std::u16string GetKeyPath() const;

 private:
  std::u16string ChildSection(const std::u16string& type) const;

  std::u16string m_section;
};

}  // namespace ext::win32

namespace internal {
// A new root memento (section "") on each call.
sgutil::TMngPointer<IMemento> CreateRootMemento();
}  // namespace internal

}  // namespace appframework
