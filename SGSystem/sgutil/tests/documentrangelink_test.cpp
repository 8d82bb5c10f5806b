/*
 * Checks that the integer fields of a range link start at -1, hold their own values and can be
 * overridden through virtual accessors. A table of getter and setter pairs lets the same loops run
 * over the fields.
 */
#include "sgutil/files/documentrangelink.h"

#include <gtest/gtest.h>

namespace sgutil {
namespace {

struct Field {
  const char* name;
  int32_t (CDocumentRangeLink::*get)() const;
  void (CDocumentRangeLink::*set)(int32_t);
};

const Field kFields[] = {
    {"begin paragraph", &CDocumentRangeLink::GetBeginParagraph,
     &CDocumentRangeLink::SetBeginParagraph},
    {"begin offset", &CDocumentRangeLink::GetBeginOffset, &CDocumentRangeLink::SetBeginOffset},
    {"begin pad", &CDocumentRangeLink::GetBeginPad, &CDocumentRangeLink::SetBeginPad},
    {"end paragraph", &CDocumentRangeLink::GetEndParagraph, &CDocumentRangeLink::SetEndParagraph},
    {"end offset", &CDocumentRangeLink::GetEndOffset, &CDocumentRangeLink::SetEndOffset},
    {"end pad", &CDocumentRangeLink::GetEndPad, &CDocumentRangeLink::SetEndPad},
    {"begin position", &CDocumentRangeLink::GetBeginPosition,
     &CDocumentRangeLink::SetBeginPosition},
    {"end position", &CDocumentRangeLink::GetEndPosition, &CDocumentRangeLink::SetEndPosition},
};

TEST(DocumentRangeLink, EveryFieldStartsUnsetAndKeepsItsOwnValue) {
  CDocumentRangeLink link;
  for (const Field& field : kFields) EXPECT_EQ((link.*field.get)(), -1) << field.name;
  // Distinct values, so that a setter writing the wrong field shows.
  int32_t value = 100;
  // All eight fields are written, 100 to 107, before the first is read back. Reading each one back
  // at once would miss a later setter overwriting it.
  for (const Field& field : kFields) (link.*field.set)(value++);
  value = 100;
  for (const Field& field : kFields) EXPECT_EQ((link.*field.get)(), value++) << field.name;
  link.SetEndPosition(INT32_MIN);
  EXPECT_EQ(link.GetEndPosition(), INT32_MIN);
}

TEST(DocumentRangeLink, DerivedLinksOverrideTheAccessors) {
  struct CShiftedLink : CDocumentRangeLink {
    int32_t GetBeginParagraph() const override {
      return CDocumentRangeLink::GetBeginParagraph() + 1;
    }
  };
  CShiftedLink shifted;
  const CDocumentRangeLink& base = shifted;
  // The unset value -1 plus 1 gives 0 only if the call through the base reference reaches the
  // override.
  EXPECT_EQ(base.GetBeginParagraph(), 0);
  EXPECT_EQ(base.GetEndParagraph(), -1);
}

}  // namespace
}  // namespace sgutil
