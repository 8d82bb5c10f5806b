/*
 * Checks a type-erased value holder through its type query and both cast forms, by pointer and by
 * value. The tests cover exact type matching, the two ways a mismatch is reported, deep copying,
 * and the balance of constructions and destructions. Counted supplies that last check with a
 * live-instance counter shared by the whole program.
 */
#include "sgutil/core/any.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

using StringList = std::vector<std::string>;
using IntList = std::vector<int>;

// Counts its live instances, so that tests can see every clone destroyed.
struct Counted {
  // Both constructors raise this and the destructor lowers it, so it returns to 0 only if no copy
  // leaks or dies twice.
  static inline int live = 0;
  explicit Counted(int v) : value(v) { ++live; }
  Counted(const Counted& other) : value(other.value) { ++live; }
  ~Counted() { --live; }
  int value;
};

template <class T>
void ExpectHolds(const sgutil::any& a, const T& expected) {
  EXPECT_EQ(a.type(), typeid(T));
  // ASSERT leaves this helper on a null result, so the next line never dereferences one.
  ASSERT_NE(sgutil::any_cast<T>(&a), nullptr);
  EXPECT_EQ(*sgutil::any_cast<T>(&a), expected);
  EXPECT_EQ(sgutil::any_cast<T>(a), expected);
}

TEST(Any, HoldsTheRecordFieldTypesAndReadsThemBackUnderTheirOwnTypeOnly) {
  const std::vector<sgutil::any> values = {std::string("text"), 42, 2.5, StringList{"a", "b"},
                                           IntList{1, 2, 3}};
  ExpectHolds(values[0], std::string("text"));
  ExpectHolds(values[1], 42);
  ExpectHolds(values[2], 2.5);
  ExpectHolds(values[3], StringList{"a", "b"});
  ExpectHolds(values[4], IntList{1, 2, 3});

  for (std::size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    const sgutil::any& a = values[i];
    // The index comparison expects each cast to succeed at one element and to yield null at the
    // other four.
    EXPECT_EQ(sgutil::any_cast<std::string>(&a) != nullptr, i == 0);
    EXPECT_EQ(sgutil::any_cast<int>(&a) != nullptr, i == 1);
    EXPECT_EQ(sgutil::any_cast<double>(&a) != nullptr, i == 2);
    EXPECT_EQ(sgutil::any_cast<StringList>(&a) != nullptr, i == 3);
    EXPECT_EQ(sgutil::any_cast<IntList>(&a) != nullptr, i == 4);
    // No conversions: an int is not a long, a double is not a float.
    EXPECT_EQ(sgutil::any_cast<long>(&a), nullptr);
    EXPECT_EQ(sgutil::any_cast<float>(&a), nullptr);
  }
}

TEST(Any, WrongTypeOrEmptyThrowsBadCast) {
  const sgutil::any number = 7;
  const sgutil::any empty;
  EXPECT_EQ(empty.type(), typeid(void));
  EXPECT_EQ(sgutil::any_cast<int>(&empty), nullptr);
  // A null argument gives a null result, like a wrong type does.
  EXPECT_EQ(sgutil::any_cast<int>(static_cast<const sgutil::any*>(nullptr)), nullptr);
  EXPECT_THAT([&] { sgutil::any_cast<std::string>(number); },
              testing::ThrowsMessage<std::bad_cast>(testing::StrEq("bad cast")));
  EXPECT_THAT([&] { sgutil::any_cast<int>(empty); },
              testing::ThrowsMessage<std::bad_cast>(testing::StrEq("bad cast")));
}

TEST(Any, CopiesCloneTheValue) {
  sgutil::any original = StringList{"a"};
  sgutil::any copy = original;
  // The cast refers to the value inside copy, so the append changes that list in place. The
  // original keeps its single element only if copying cloned the list.
  sgutil::any_cast<StringList>(copy).push_back("b");
  EXPECT_EQ(sgutil::any_cast<StringList>(original), StringList{"a"});
  EXPECT_EQ(sgutil::any_cast<StringList>(copy), (StringList{"a", "b"}));

  copy = original;
  EXPECT_EQ(sgutil::any_cast<StringList>(copy), StringList{"a"});
  // Self-assignment must not destroy the held value before cloning it.
  copy = copy;
  EXPECT_EQ(sgutil::any_cast<StringList>(copy), StringList{"a"});
  copy = sgutil::any();
  EXPECT_EQ(copy.type(), typeid(void));
  const sgutil::any emptyCopy = copy;
  EXPECT_EQ(emptyCopy.type(), typeid(void));
}

TEST(Any, EveryCloneIsDestroyed) {
  {
    std::vector<sgutil::any> values(3, sgutil::any(Counted(5)));
    values.push_back(values[0]);
    values[1] = values[2];
    values[2] = 1;
    // Three clones fill the vector and push_back makes four. Assigning values[2] to values[1]
    // swaps one instance for another, and storing an int in values[2] drops one, which leaves
    // three.
    EXPECT_EQ(Counted::live, 3);
    EXPECT_EQ(sgutil::any_cast<Counted>(values[3]).value, 5);
  }
  EXPECT_EQ(Counted::live, 0);
}

}  // namespace
