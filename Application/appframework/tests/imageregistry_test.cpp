/*
 * Checks who owns an image in the registry and how long a key stays taken. A key is bound by one
 * Put, resolved by Get and freed by Remove, while images that count their disposals show when the
 * registry lets go of them. Two short tests beside these cover the identifiers of numbered actions
 * and the mark on an annotation.
 */
#include "appframework/actions/imageregistry.h"

#include <gtest/gtest.h>

#include <string>

#include "appframework/actions/basicaction.h"
#include "appframework/widgets/annotation.h"
#include "sgutil/core/exception.h"

namespace appframework {
namespace imageregistry_test {

// Counts its disposals.
class CCountingImage : public CImage {
 public:
  int disposed = 0;
  void Dispose() override { ++disposed; }
};

// Each call wraps a fresh image, so two results are never the same descriptor.
sgutil::TMngPointer<CImageDescriptor> RegistryDescriptor() {
  return CImageDescriptor::CreateFromImage(sgutil::TMngPointer<CImage>(new CCountingImage));
}

TEST(ImageRegistryTest, AKeyHoldsADescriptorOrAnImageNeverBoth) {
  CImageRegistry registry;
  const auto descriptor = RegistryDescriptor();
  const sgutil::TMngPointer<CImage> image(new CCountingImage);
  registry.Put(u"back", descriptor);
  // A taken key refuses a second descriptor as well as an image, and the failed calls leave the
  // first descriptor in place.
  EXPECT_THROW(registry.Put(u"back", RegistryDescriptor()), sgutil::CLogicException);
  EXPECT_THROW(registry.Put(u"back", image), sgutil::CLogicException);
  EXPECT_EQ(registry.GetDescriptor(u"back").Get(), descriptor.Get());

  registry.Put(u"forward", image);
  EXPECT_THROW(registry.Put(u"forward", RegistryDescriptor()), sgutil::CLogicException);
  // An image put directly has no descriptor, so this lookup gives null, just as for an unknown
  // key.
  EXPECT_EQ(registry.GetDescriptor(u"forward").Get(), nullptr);
  EXPECT_EQ(registry.Get(u"forward").Get(), image.Get());
  EXPECT_EQ(registry.Get(u"unknown").Get(), nullptr);
  EXPECT_EQ(registry.GetDescriptor(u"unknown").Get(), nullptr);
}

TEST(ImageRegistryTest, AnImageMadeFromADescriptorIsKeptAndDisposedWithTheRegistry) {
  const sgutil::TMngPointer<CImage> made(new CCountingImage);
  const sgutil::TMngPointer<CImage> put(new CCountingImage);
  // The counters are read after the registry is gone. The pointers stay valid because made and put
  // are declared outside the inner block.
  auto* madeCounter = static_cast<CCountingImage*>(made.Get());
  auto* putCounter = static_cast<CCountingImage*>(put.Get());
  {
    CImageRegistry registry;
    registry.Put(u"made", CImageDescriptor::CreateFromImage(made));
    registry.Put(u"put", put);
    // The first Get makes the image from the descriptor and the second must return that same
    // object.
    EXPECT_EQ(registry.Get(u"made").Get(), made.Get());
    EXPECT_EQ(registry.Get(u"made").Get(), made.Get());
    registry.Remove(u"never put");
    registry.Remove(u"put");
    // Remove disposes the image at once. The count is still 1 after the registry ends, so it is
    // not disposed twice.
    EXPECT_EQ(putCounter->disposed, 1);
    EXPECT_EQ(registry.Get(u"put").Get(), nullptr);
    // A removed key is free again.
    registry.Put(u"put", RegistryDescriptor());
  }
  EXPECT_EQ(madeCounter->disposed, 1);
  EXPECT_EQ(putCounter->disposed, 1);
}

TEST(BasicActionTest, TheIdIsBasicActionFollowedByTheNumber) {
  // The number is appended with its sign, so -3 gives "basicAction-3".
  for (const auto& [number, id] : {std::pair{0, u"basicAction0"}, std::pair{-3, u"basicAction-3"},
                                   std::pair{42, u"basicAction42"}}) {
    const ext::CBasicAction action(u"Text", {}, number);
    EXPECT_EQ(action.GetId(), id);
    EXPECT_EQ(action.GetActionDefinitionId(), id);
    EXPECT_EQ(action.GetNumber(), number);
    EXPECT_EQ(action.GetText(), u"Text");
  }
}

TEST(AnnotationTest, ANewAnnotationIsNotMarked) {
  CAnnotation annotation(u"search", true, u"Treffer");
  EXPECT_FALSE(annotation.IsMarked());
  annotation.SetMarked(true);
  EXPECT_TRUE(annotation.IsMarked());
  EXPECT_TRUE(annotation.IsPersistent());
}

}  // namespace imageregistry_test
}  // namespace appframework
