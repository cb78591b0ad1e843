// Sets on the model dictionary: ordered membership, the currency moves the model classes rely on,
// and the refusals of CONNECT.
#include <gtest/gtest.h>

#include "vista_fixture.h"

namespace vista {
namespace {

using test::DatabaseTest;

constexpr int PORT = 10000, BOARD = 10001, DEVICE = 10002, COMMUNITY = 10003, CONTAINERDISPLAY = 10007,
              CONTAINERINTERSECT = 10008, CONTAINER = 10010;
constexpr int OBJECTSOF = 20000, CONTAINEROF = 20001, CONTAINERPARENTOF = 20002, CONTAINERCHILDOF = 20003,
              COMMUNITYOF = 20005;

// A fresh database is opened for each test, but within a test currency is state shared by every
// call: one current record, plus a current owner and member for each set. Helpers move it as they
// work, so a test sets it again before relying on it.
class Sets : public DatabaseTest {
 protected:
  void SetUp() override { open_with(model_dictionary_plan(), "model"); }
  Dba container(const std::string& name) { return fill(CONTAINER, test::record_with_text(71, 0, name)); }
  // Zero-filled data of the length each type needs, with 4 bytes for types not named here, such as
  // PORT and BOARD. Two zero DEVICE records would share the key IPADDRESS 0, so a test that needs
  // several devices calls device() with different values.
  Dba record(int type) {
    auto size = type == DEVICE ? 37 : type == CONTAINERDISPLAY ? 152 : type == COMMUNITY ? 72
                : type == CONTAINERINTERSECT ? 1 : 4;
    return fill(type, std::vector<uint8_t>(static_cast<size_t>(size), 0));
  }
  Dba device(uint32_t ip) {
    std::vector<uint8_t> d(37, 0);
    put_le32(d.data(), ip);  // IPADDRESS is a unique key
    return fill(DEVICE, d);
  }
  Dba community(const std::string& name) { return fill(COMMUNITY, test::record_with_text(72, 0, name)); }
  // Fits the library calls that take a set, a task and a database number. Calls with other
  // arguments, such as members, csoget and disdel, go through lib() directly.
  int call(int (Library::*f)(int, void*, int), int set) { return (lib().*f)(set, task(), 0); }
  // Makes owner the set's owner and connects each member, in order.
  void own(int set, Dba owner, const std::vector<Dba>& members) {
    // setor takes the current record as owner, so the owner must be current first. The set then
    // keeps that owner while the loop makes one member after another current for connect.
    make_current(owner);
    ASSERT_EQ(call(&Library::setor, set), S_OKAY);
    for (Dba m : members) {
      make_current(m);
      ASSERT_EQ(call(&Library::connect, set), S_OKAY);
    }
  }
  // Leaves owner as the set's owner and the last member found as the current record. It returns a
  // value, so it checks setor with EXPECT; ASSERT needs a void function.
  std::vector<Dba> walk(int set, Dba owner, bool forward = true) {
    make_current(owner);
    EXPECT_EQ(call(&Library::setor, set), S_OKAY);
    std::vector<Dba> seen;
    // Right after setor the set has no current member, so findnm starts at the first one and
    // findpm at the last. Any status other than S_OKAY ends the walk.
    auto step = forward ? &Library::findnm : &Library::findpm;
    while (call(step, set) == S_OKAY) seen.push_back(current());
    return seen;
  }
};

TEST_F(Sets, MembersComeInConnectionOrderFromEitherEnd) {
  Dba owner = container("hub");
  std::vector<Dba> members = {record(DEVICE), record(CONTAINERDISPLAY), container("child"), record(PORT)};
  own(CONTAINEROF, owner, members);
  EXPECT_EQ(walk(CONTAINEROF, owner), members);
  EXPECT_EQ(walk(CONTAINEROF, owner, false), std::vector<Dba>(members.rbegin(), members.rend()));
  make_current(owner);
  ASSERT_EQ(call(&Library::setor, CONTAINEROF), S_OKAY);
  ASSERT_EQ(call(&Library::findlm, CONTAINEROF), S_OKAY);
  EXPECT_EQ(current(), members.back());
  ASSERT_EQ(call(&Library::findfm, CONTAINEROF), S_OKAY);
  EXPECT_EQ(current(), members.front());
  int32_t count = 0;
  ASSERT_EQ(lib().members(CONTAINEROF, &count, task(), 0), S_OKAY);
  EXPECT_EQ(count, 4);
}

TEST_F(Sets, FindnmWithDisdelInALoopEmptiesTheSet) {
  Dba owner = container("doomed");
  std::vector<Dba> members = {record(CONTAINERDISPLAY), record(DEVICE), record(BOARD), record(PORT), container("kid")};
  own(CONTAINEROF, owner, members);
  make_current(owner);
  ASSERT_EQ(call(&Library::setor, CONTAINEROF), S_OKAY);
  std::vector<Dba> deleted;
  // disdel removes the current record from the set but keeps the place, so the next findnm reaches
  // the member that followed it. Five members give five rounds, and the sixth findnm ends the
  // loop.
  while (call(&Library::findnm, CONTAINEROF) == S_OKAY) {
    deleted.push_back(current());
    ASSERT_EQ(lib().disdel(task(), 0), S_OKAY);
  }
  EXPECT_EQ(deleted, members);
  // Starts at -1 so that a 0 afterwards shows that members really wrote the count.
  int32_t count = -1;
  ASSERT_EQ(lib().members(CONTAINEROF, &count, task(), 0), S_OKAY);
  EXPECT_EQ(count, 0);
  // A refused address shows the records are gone, not merely disconnected.
  for (Dba m : deleted) EXPECT_EQ(lib().crset(&m, task(), 0), S_BADADDRESS);
  make_current(owner);  // the owner itself stays
}

TEST_F(Sets, DisconKeepsThePlaceSoFindnmGivesTheNextMember) {
  Dba owner = container("hub");
  std::vector<Dba> m = {record(PORT), record(PORT), record(PORT)};
  own(CONTAINEROF, owner, m);
  make_current(owner);
  ASSERT_EQ(call(&Library::setor, CONTAINEROF), S_OKAY);
  ASSERT_EQ(call(&Library::findnm, CONTAINEROF), S_OKAY);
  ASSERT_EQ(call(&Library::findnm, CONTAINEROF), S_OKAY);
  ASSERT_EQ(current(), m[1]);
  ASSERT_EQ(call(&Library::discon, CONTAINEROF), S_OKAY);
  // discon leaves m[1] as the current record, so ismember is asked about the record just taken
  // out.
  EXPECT_EQ(call(&Library::ismember, CONTAINEROF), S_NOTFOUND);
  ASSERT_EQ(call(&Library::findnm, CONTAINEROF), S_OKAY);
  EXPECT_EQ(current(), m[2]);
  EXPECT_EQ(walk(CONTAINEROF, owner), (std::vector<Dba>{m[0], m[2]}));
  make_current(m[1]);
  EXPECT_EQ(call(&Library::discon, CONTAINEROF), S_NOTFOUND);  // no longer a member: a normal outcome
}

TEST_F(Sets, ConnectRefusesDuplicatesWrongTypesAndAMissingOwner) {
  Dba a = container("a"), b = container("b");
  Dba port = record(PORT);
  own(CONTAINEROF, a, {port});
  struct Case {
    const char* what;
    // With 0 the loop skips setor. That works for CONTAINERPARENTOF because nothing earlier in
    // this test gave that set an owner.
    Dba owner;  // 0: no SETOR on a fresh set
    int set;
    Dba member;
    int status;
  };
  Dba comm = community("public");
  const Case cases[] = {
      {"already in the set under the same owner", a, CONTAINEROF, port, S_CONNECTED},
      {"already in the set under another owner", b, CONTAINEROF, port, S_CONNECTED},
      {"member type not in the set", a, CONTAINEROF, comm, S_WRONGTYPE},
      {"no current owner", 0, CONTAINERPARENTOF, record(CONTAINERINTERSECT), S_NOOWNER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.owner) {
      make_current(c.owner);
      ASSERT_EQ(call(&Library::setor, c.set), S_OKAY);
    }
    make_current(c.member);
    EXPECT_EQ(call(&Library::connect, c.set), c.status);
  }
  // The refused connects must change nothing: port is still listed once under a, and b stays
  // empty.
  EXPECT_EQ(walk(CONTAINEROF, a), std::vector<Dba>{port});
  EXPECT_EQ(walk(CONTAINEROF, b), std::vector<Dba>{});
  make_current(comm);
  EXPECT_EQ(call(&Library::setor, CONTAINEROF), S_WRONGTYPE);
}

TEST_F(Sets, IsownerAndIsmemberAnswerZeroOnlyForYes) {
  Dba owner = container("o");
  Dba in = device(1), out = device(2);
  own(CONTAINEROF, owner, {in});
  struct Case {
    Dba record;
    int set;
    int is_owner, is_member;
  };
  const Case cases[] = {
      {owner, CONTAINEROF, S_OKAY, S_NOTFOUND},  {in, CONTAINEROF, S_NOTFOUND, S_OKAY},
      {out, CONTAINEROF, S_NOTFOUND, S_NOTFOUND}, {in, COMMUNITYOF, S_NOTFOUND, S_NOTFOUND},
      {owner, OBJECTSOF, S_NOTFOUND, S_NOTFOUND}, {in, 20007, S_OKAY, S_NOTFOUND},
  };
  // Both questions concern the current record, so no setor is needed. The device counts as an
  // owner in set 20007 although this test connected nothing there.
  for (const Case& c : cases) {
    make_current(c.record);
    EXPECT_EQ(call(&Library::isowner, c.set), c.is_owner) << c.record << " in " << c.set;
    EXPECT_EQ(call(&Library::ismember, c.set), c.is_member) << c.record << " in " << c.set;
  }
  EXPECT_EQ(call(&Library::isowner, 20008), S_BADSET);
}

TEST_F(Sets, MovingADeviceBetweenCommunitiesWithSetmrCsogetAndCsoset) {
  Dba first = community("first"), second = community("second"), device = record(DEVICE);
  own(COMMUNITYOF, first, {device});
  // Keep the set's owner, take the device out of its old community, give the owner back, connect.
  make_current(second);
  ASSERT_EQ(call(&Library::setor, COMMUNITYOF), S_OKAY);
  int32_t kept = 0;
  // setmr below replaces the set's owner with the device's present one, so second is saved here.
  // Without csoset putting it back, connect would not have second as its owner.
  ASSERT_EQ(lib().csoget(COMMUNITYOF, &kept, task(), 0), S_OKAY);
  EXPECT_EQ(kept, second);
  make_current(device);
  ASSERT_EQ(call(&Library::setmr, COMMUNITYOF), S_OKAY);
  int32_t owner_now = 0;
  ASSERT_EQ(lib().csoget(COMMUNITYOF, &owner_now, task(), 0), S_OKAY);
  EXPECT_EQ(owner_now, first);
  ASSERT_EQ(call(&Library::discon, COMMUNITYOF), S_OKAY);
  ASSERT_EQ(lib().csoset(COMMUNITYOF, &kept, task(), 0), S_OKAY);
  // connect acts on the current record, which is still the device: neither discon nor csoset moved
  // it.
  ASSERT_EQ(call(&Library::connect, COMMUNITYOF), S_OKAY);
  ASSERT_EQ(call(&Library::findco, COMMUNITYOF), S_OKAY);
  EXPECT_EQ(current(), second);
  EXPECT_EQ(walk(COMMUNITYOF, first), std::vector<Dba>{});
  // A device cannot own COMMUNITYOF, so csoset checks the type of the record it is given.
  int32_t not_owner = device;
  EXPECT_EQ(lib().csoset(COMMUNITYOF, &not_owner, task(), 0), S_WRONGTYPE);
}

TEST_F(Sets, AnIntersectLeadsFromParentToChildAndBack) {
  Dba parent = container("parent"), child = container("child");
  // As a child is adopted: the intersect joins the child's parent set and the parent's child set.
  make_current(parent);
  // Each set keeps its own owner, so both can be prepared before the link exists.
  ASSERT_EQ(call(&Library::setor, CONTAINERCHILDOF), S_OKAY);
  make_current(child);
  ASSERT_EQ(call(&Library::setor, CONTAINERPARENTOF), S_OKAY);
  // A newly filled record becomes current, so both connects act on the link without make_current.
  Dba link = record(CONTAINERINTERSECT);
  ASSERT_EQ(call(&Library::connect, CONTAINERPARENTOF), S_OKAY);
  ASSERT_EQ(call(&Library::connect, CONTAINERCHILDOF), S_OKAY);
  // Walk down from the parent.
  make_current(parent);
  ASSERT_EQ(call(&Library::setor, CONTAINERCHILDOF), S_OKAY);
  ASSERT_EQ(call(&Library::findfm, CONTAINERCHILDOF), S_OKAY);
  EXPECT_EQ(current(), link);
  // The link was found through CONTAINERCHILDOF; setmr makes it the current member of the other
  // set too, with child as owner, so findco can cross over.
  ASSERT_EQ(call(&Library::setmr, CONTAINERPARENTOF), S_OKAY);
  ASSERT_EQ(call(&Library::findco, CONTAINERPARENTOF), S_OKAY);
  EXPECT_EQ(current(), child);
  // And up again from the intersect, which is still the child set's current member.
  ASSERT_EQ(lib().setrm(CONTAINERCHILDOF, task(), 0), S_OKAY);
  // setrm has made the link current again after findco moved to child, and the owner of this set
  // is still parent.
  ASSERT_EQ(call(&Library::findco, CONTAINERCHILDOF), S_OKAY);
  EXPECT_EQ(current(), parent);
}

TEST_F(Sets, DeletingAnOwnerLeavesItsMembersOutsideTheSet) {
  Dba owner = container("o");
  Dba a = record(PORT), b = record(BOARD);
  own(CONTAINEROF, owner, {a, b});
  make_current(owner);
  ASSERT_EQ(lib().disdel(task(), 0), S_OKAY);
  // Deleting the owner also clears it as the set's current owner, hence S_NOOWNER rather than an
  // end of set.
  EXPECT_EQ(call(&Library::findnm, CONTAINEROF), S_NOOWNER);
  // make_current succeeds, so the members outlive their owner; they merely have none to find.
  for (Dba m : {a, b}) {
    make_current(m);
    EXPECT_EQ(call(&Library::ismember, CONTAINEROF), S_NOTFOUND);
    EXPECT_EQ(call(&Library::findco, CONTAINEROF), S_NOTFOUND);
  }
}

TEST_F(Sets, MemberCallsNeedACurrentOwner) {
  // Creating a container makes it the current record but not the owner of CONTAINEROF; that takes
  // setor.
  container("c");
  for (auto f : {&Library::findfm, &Library::findlm, &Library::findnm, &Library::findpm})
    EXPECT_EQ(call(f, CONTAINEROF), S_NOOWNER);
  EXPECT_EQ(lib().setro(CONTAINEROF, task(), 0), S_NOOWNER);
  EXPECT_EQ(lib().setrm(CONTAINEROF, task(), 0), S_NOMEMBER);
}

}  // namespace
}  // namespace vista
