#pragma once
// The products the application registers at start-up, and the instance
// location made from the first one. The registry scopes of the preferences
// take their key paths from the first product's properties.

#include <map>
#include <string>
#include <vector>

#include "sgutil/core/mngpointer.h"

namespace appframework {

class CPlugin;

class IProduct {
 public:
  virtual ~IProduct() = default;
  virtual std::u16string GetApplication() = 0;
  virtual std::u16string GetName() = 0;
  virtual std::u16string GetDescription() = 0;
  virtual std::u16string GetId() = 0;
  // Empty text for a property the product does not have.
  virtual std::u16string GetProperty(const std::u16string& key) = 0;
};

// Where a scope keeps its data; the instance location's text is the
// registry key path of the "instance" scope.
class ILocation {
 public:
  virtual ~ILocation() = default;
  virtual bool IsReadOnly() = 0;
  virtual std::u16string GetDefaultText() = 0;
  virtual uint32_t GetKind() = 0;
  virtual std::u16string GetText() = 0;
  virtual bool IsShared() = 0;
  virtual bool IsSet() = 0;
  virtual bool IsAvailable() = 0;
  virtual void Release() = 0;
  // Replaces the text; true.
  virtual bool SetText(const std::u16string& text, bool lock) = 0;
};

class CPlatform {
 public:
  // Made on the first call from the first product's property
  // "InstancePreferencesProfileKey" and kept for the process; throws
  // std::out_of_range when no product is registered.
  static sgutil::TMngPointer<ILocation> GetInstanceLocation();
  // The plug-in registry's GetPlugin (plugins/pluginregistry.h).
  static sgutil::TMngPointer<CPlugin> GetPlugin(const std::u16string& id);
};

namespace internal {

class CLocation : public ILocation {
 public:
  CLocation(uint32_t kind, bool isSet, std::u16string text, bool isShared, bool isReadOnly,
            std::u16string defaultText)
      : m_kind(kind),
        m_isSet(isSet),
        m_text(std::move(text)),
        m_isShared(isShared),
        m_isReadOnly(isReadOnly),
        m_defaultText(std::move(defaultText)) {}
  bool IsReadOnly() override { return m_isReadOnly; }
  std::u16string GetDefaultText() override { return m_defaultText; }
  uint32_t GetKind() override { return m_kind; }
  std::u16string GetText() override { return m_text; }
  bool IsShared() override { return m_isShared; }
  bool IsSet() override { return m_isSet; }
  bool IsAvailable() override { return true; }
  void Release() override {}
  bool SetText(const std::u16string& text, bool /*lock*/) override {
    m_text = text;
    return true;
  }

 private:
  uint32_t m_kind;
  bool m_isSet;
  std::u16string m_text;
  bool m_isShared;
  bool m_isReadOnly;
  std::u16string m_defaultText;
};

}  // namespace internal

namespace ext {

class CProduct : public IProduct {
 public:
  CProduct(std::u16string id, std::u16string name, std::u16string application,
           std::u16string description, std::map<std::u16string, std::u16string> properties)
      : m_id(std::move(id)),
        m_name(std::move(name)),
        m_application(std::move(application)),
        m_description(std::move(description)),
        m_properties(std::move(properties)) {}
  std::u16string GetApplication() override { return m_application; }
  std::u16string GetName() override { return m_name; }
  std::u16string GetDescription() override { return m_description; }
  std::u16string GetId() override { return m_id; }
  std::u16string GetProperty(const std::u16string& key) override {
    const auto found = m_properties.find(key);
    return found == m_properties.end() ? std::u16string() : found->second;
  }

 private:
  std::u16string m_id;
  std::u16string m_name;
  std::u16string m_application;
  std::u16string m_description;
  std::map<std::u16string, std::u16string> m_properties;
};

// The products in registration order; readers use the first.
class CProductExtensions {
 public:
  static CProductExtensions* GetInstance();
  void AddProduct(const sgutil::TMngPointer<IProduct>& product) { m_products.push_back(product); }
  std::vector<sgutil::TMngPointer<IProduct>> GetProducts() const { return m_products; }

 private:
  std::vector<sgutil::TMngPointer<IProduct>> m_products;
};

}  // namespace ext
}  // namespace appframework
