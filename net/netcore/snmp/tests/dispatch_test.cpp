// The service-user table and the request dispatcher: their codes, and that every list reaches the
// user its target context names with the operation it was given.
#include <gtest/gtest.h>

#include <string>

#include "dispatch.h"

namespace {

using namespace netcore::snmp;

// A user that says which operation it was handed.
class Recorder : public Dispatcher {
 public:
  WORD get(VarbindList*) override { return note("get", 1); }
  WORD getnext(VarbindList*) override { return note("getnext", 2); }
  WORD set(VarbindList*) override { return note("set", 3); }
  WORD trap(VarbindList*) override { return note("trap", 4); }
  WORD response(VarbindList*) override { return note("response", 5); }
  std::string last;

 private:
  // Keeps the operation's name and hands back its code. The five codes differ, so the return value
  // and last each tell a test which override ran.
  WORD note(const char* op, WORD code) {
    last = op;
    return code;
  }
};

TEST(ServiceUsers, EnrolAndWithdrawByTheirCodes) {
  ServiceUsers users;
  Recorder a, b;
  // The rows run in order against one table and build on each other: the second row needs a at
  // index 0, and the second withdrawal of 1 finds the entry empty because the row before it
  // succeeded. Moving a row changes the code it should expect.
  struct {
    const char* what;
    bool enrol;
    int index;
    Recorder* user;
    WORD code;
  } cases[] = {
      {"enrol at 0", true, 0, &a, 0},
      {"enrol at a taken index", true, 0, &b, DISPATCH_INDEX_TAKEN},
      {"enrol at 1", true, 1, &b, 0},
      {"enrol at 2", true, 2, &b, DISPATCH_BAD_INDEX},
      {"enrol at -1", true, -1, &b, DISPATCH_BAD_INDEX},
      {"enrol nobody", true, 1, nullptr, DISPATCH_BAD_INDEX},
      {"withdraw 1", false, 1, nullptr, 0},
      {"withdraw 1 again", false, 1, nullptr, DISPATCH_INDEX_EMPTY},
      {"withdraw 2", false, 2, nullptr, DISPATCH_BAD_INDEX},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.enrol ? users.enrol(c.index, c.user) : users.withdraw(c.index), c.code) << c.what;
  EXPECT_EQ(users.at(0), &a) << "a refused enrolment leaves the entry as it was";
  EXPECT_EQ(users.at(1), nullptr);
  EXPECT_EQ(users.at(2), nullptr);
  EXPECT_EQ(users.at(-1), nullptr);
}

TEST(RequestDispatcher, HandsEachListToItsUserOrSaysWhyNot) {
  ServiceUsers users;
  Recorder user;
  ASSERT_EQ(users.enrol(0, &user), 0);
  RequestDispatcher d(users);
  TargetContext ours, nobodys;
  nobodys.user_index = 1;
  // One list has a context whose index has a user, one has a context whose index 1 was never
  // enrolled, and one has no context at all.
  VarbindList good{&ours}, unknown_user{&nobodys}, no_context{};
  using Op = WORD (RequestDispatcher::*)(VarbindList*);
  struct {
    const char* name;
    Op op;
    WORD code;
  } ops[] = {{"get", &RequestDispatcher::get, 1},
             {"getnext", &RequestDispatcher::getnext, 2},
             {"set", &RequestDispatcher::set, 3},
             {"trap", &RequestDispatcher::trap, 4},
             {"response", &RequestDispatcher::response, 5}};
  for (const auto& o : ops) {
    user.last.clear();
    // A call binds tighter than .*, so the member pointer must be applied inside its own
    // parentheses.
    EXPECT_EQ((d.*o.op)(&good), o.code) << o.name;
    EXPECT_EQ(user.last, o.name);
    EXPECT_EQ((d.*o.op)(nullptr), DISPATCH_NULL_LIST) << o.name;
    EXPECT_EQ((d.*o.op)(&no_context), DISPATCH_NO_CONTEXT) << o.name;
    EXPECT_EQ((d.*o.op)(&unknown_user), DISPATCH_NO_USER) << o.name;
  }
  // The base class refuses an operation with its own code, even for a list whose context is good.
  Dispatcher base;
  EXPECT_EQ(base.get(&good), DISPATCH_NOT_SUPPORTED);
  EXPECT_EQ(base.response(&good), DISPATCH_NOT_SUPPORTED);
}

// Reads the shared table behind service_users(), so it holds only while no other test in the
// program leaves a user at index 1 there. Enrolling the very user already at 0 is refused too.
TEST(RequestDispatcher, TheModulesUserIsEnrolledAtZeroWhenItIsLoaded) {
  EXPECT_NE(service_users().at(0), nullptr);
  EXPECT_EQ(service_users().at(1), nullptr);
  EXPECT_EQ(service_users().enrol(0, service_users().at(0)), DISPATCH_INDEX_TAKEN);
}

}  // namespace
