/*
 * Turns a features document into entries of the caller's map in two stages. ParseFile reads the
 * document's bytes, joins them into 16-bit code units and, where the marker test asks for it,
 * converts the text to XML; Parse then builds the node tree and walks it from the root through its
 * features to their properties. Nothing is kept between calls, and entries are written as the walk
 * goes.
 */
#include "app/startup/featuresconfigurationparser.h"

#include <vector>

#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/fenkheader.h"
#include "fenkbase/xml/fenkminixmlparser.h"
#include "fenkbase/xml/fenkxmlnode.h"
#include "fenkbase/xml/fenkxmlutil.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/filestream.h"

namespace {

constexpr char16_t kFeaturesSource[] = u"featuresconfigurationparser";
constexpr char16_t kFeaturesEndCode = 0xFB6A;

[[noreturn]] void Fail(int32_t line) { throw sgutil::CException(kFeaturesSource, line); }

// Null means that the attribute is absent. One that is present but empty gives a pointer to an
// empty string, and so passes the null checks in Parse.
const fenk::CFENKString* Attribute(const fenk::CFENKXMLNode& element, const char16_t* name) {
  const auto& attributes = element.GetAttributes();
  const auto found = attributes.find(name);
  return found == attributes.end() ? nullptr : &found->second;
}

std::u16string FeatureText(const fenk::CFENKString& value) {
  return fenk::FENKXMLUtil::FENKXMLToUnicode(value);
}

bool IsElement(const fenk::CFENKXMLNode& node) {
  return node.GetType() == fenk::CFENKXMLNode::kElementNode;
}

}  // namespace

void CFeaturesConfigurationParser::ParseFile(const std::u16string& path, Features& features) {
  sgutil::TFileStream<char> file(path, sgutil::kFileStreamRead);
  fenk::TDocumentStream<fenk::IDocumentStream> document(file, fenk::CFENKHeader::kSize, true, 0);
  const uint32_t length = document.GetLength();
  // Tested before the buffer is made, so that the length a document reports cannot ask for more
  // than 1 MiB.
  if (length > kMaxFileBytes)
    throw sgutil::CException(u"The features file is too large.", kFeaturesSource, 30);
  std::vector<char> bytes(length);
  document.Seek(0, 0);
  const uint32_t read = length == 0 ? 0 : document.Read(bytes.data(), length);
  fenk::CFENKString text;
  text.reserve(read / 2);
  // The low byte comes first: 0x3C 0x00 gives 0x003C, "<". An odd last byte is dropped, and the
  // casts to uint8_t keep a byte above 0x7F from spreading its sign into the high half.
  for (uint32_t at = 0; at + 1 < read; at += 2) {
    text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[at]) |
                                         (static_cast<uint8_t>(bytes[at + 1]) << 8)));
  }
  if (!text.empty() && text.back() == kFeaturesEndCode) text.pop_back();
  if (!fenk::FENKXMLUtil::IsMarkerBeforeMarkup(text))
    text = fenk::FENKXMLUtil::ToXMLText(text, false);
  Parse(text, features);
}

void CFeaturesConfigurationParser::Parse(const fenk::CFENKString& text, Features& features) {
  const sgutil::TMngPointer<fenk::CFENKXMLNode> document =
      fenk::FENKMiniXMLParser::ParseDocument(text, false);
  const fenk::CFENKXMLNode* root = nullptr;
  // Nodes before the root that are not elements are stepped over; the search ends at the first
  // element.
  for (uint32_t i = 0; i < document->GetChildCount() && root == nullptr; ++i) {
    if (IsElement(*document->GetChild(i))) root = document->GetChild(i);
  }
  if (root == nullptr || root->GetName() != u"FeaturesConfig") Fail(62);
  if (const auto* visible = Attribute(*root, u"visible"))
    features[u".visible"] = FeatureText(*visible);
  for (uint32_t i = 0; i < root->GetChildCount(); ++i) {
    const fenk::CFENKXMLNode& feature = *root->GetChild(i);
    if (!IsElement(feature)) continue;
    if (feature.GetName() != u"Feature") Fail(174);
    const auto* name = Attribute(feature, u"name");
    const auto* available = Attribute(feature, u"available");
    if (name == nullptr || available == nullptr) Fail(102);
    const std::u16string featureName = FeatureText(*name);
    // A repeated name replaces this value only: the earlier feature's ".visible" and property
    // entries stay unless the later one writes them too.
    features[featureName] = FeatureText(*available);
    if (const auto* visible = Attribute(feature, u"visible")) {
      features[featureName + u".visible"] = FeatureText(*visible);
    }
    for (uint32_t k = 0; k < feature.GetChildCount(); ++k) {
      const fenk::CFENKXMLNode& property = *feature.GetChild(k);
      if (!IsElement(property)) continue;
      if (property.GetName() != u"Property") Fail(166);
      const auto* propertyName = Attribute(property, u"name");
      const auto* value = Attribute(property, u"value");
      if (propertyName == nullptr || value == nullptr) Fail(150);
      // A Property "limit" of value "5" in the Feature "Search" gives "Search.limit" the value
      // "5". A Property named "visible" shares the key of the feature's attribute and, written
      // later, replaces it.
      features[featureName + u"." + FeatureText(*propertyName)] = FeatureText(*value);
    }
  }
}
