/*
 * Checks that a library view item gives fixed answers while it holds no information object and
 * otherwise passes its calls on to that object. A fake object with constant answers lets the tests
 * tell forwarded values from those defaults. Copies of an item share one object, while
 * availability also depends on the id kept in the item itself.
 */
#include <gtest/gtest.h>

#include "ure/views/ilibraryview.h"

namespace {

using CItem = ure::ILibraryView::CItem;

// A document item of publication 4 that exists when told so.
class CDocumentInfo : public CItem::IItemInfo {
 public:
  explicit CDocumentInfo(bool available) : m_available(available) {}
  bool IsAvailable() override { return m_available; }
  std::u16string GetTitle() override { return u"Chapter"; }
  std::u16string GetIcon() override { return u"doc"; }
  int32_t GetKind() override { return 6; }
  bool IsPublication() override { return false; }
  int32_t GetPublicationIndex() override { return 4; }
  int32_t GetTOCOrder() override { return 2; }
  int32_t GetTOCGroup() override { return 1; }
  int32_t GetTOCSection() override { return 3; }
  bool IsDocument() override { return true; }
  bool GetDocumentReference(ure::CDocumentTextReference& reference) override {
    reference = ure::CDocumentTextReference(9, 4, -1, -1);
    return true;
  }

 private:
  bool m_available;
};

TEST(LibraryViewItem, AnItemWithoutInformationAnswersFixedValues) {
  const CItem item;
  EXPECT_TRUE(item.IsNull());
  EXPECT_FALSE(item.HasSecondIndex());
  EXPECT_FALSE(item.IsAvailable());
  // The missing index is -1, not 0, so callers can tell it from a first publication, whereas a
  // missing kind is 0.
  EXPECT_EQ(item.GetPublicationIndex(), -1);
  EXPECT_EQ(item.GetTitle(), u"");
  EXPECT_EQ(item.GetKind(), 0);
  EXPECT_FALSE(item.IsDocument());
  ure::CDocumentTextReference reference;
  EXPECT_FALSE(item.GetDocumentReference(reference));
  // An id alone does not make an item available.
  EXPECT_FALSE(CItem(5, -1, sgutil::TMngPointer<CItem::IItemInfo>()).IsAvailable());
}

TEST(LibraryViewItem, ItemsForwardToTheInformationTheyShare) {
  sgutil::TMngPointer<CItem::IItemInfo> info(new CDocumentInfo(true));
  const CItem item(7, 2, info);
  const CItem copy = item;
  // The test gives up its own pointer first, so the calls below work through the pointers held by
  // the item and its copy.
  info.Release();
  EXPECT_TRUE(copy.IsAvailable());
  EXPECT_TRUE(copy.HasSecondIndex());
  EXPECT_EQ(copy.GetTitle(), u"Chapter");
  EXPECT_EQ(copy.GetKind(), 6);
  EXPECT_EQ(copy.GetTOCGroup(), 1);
  EXPECT_EQ(copy.GetTOCOrder(), 2);
  EXPECT_EQ(copy.GetTOCSection(), 3);
  ure::CDocumentTextReference reference;
  EXPECT_TRUE(copy.GetDocumentReference(reference));
  EXPECT_TRUE(reference == ure::CDocumentTextReference(9, 4, -1, -1));
  // Resolving is the information's own answer, and a null id never is.
  EXPECT_FALSE(
      CItem(7, -1, sgutil::TMngPointer<CItem::IItemInfo>(new CDocumentInfo(false))).IsAvailable());
  // The information answers true here, so the refusal comes from the id -1. In the check above it
  // is the reverse: id 7 is good and the information refuses.
  EXPECT_FALSE(
      CItem(-1, -1, sgutil::TMngPointer<CItem::IItemInfo>(new CDocumentInfo(true))).IsAvailable());
}

}  // namespace
