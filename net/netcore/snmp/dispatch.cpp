// NETCORE's service-user table and request dispatcher.
#include "dispatch.h"

namespace netcore::snmp {

// The table stores the bare pointer and deletes nothing, so a user must outlive its time in the
// slot. A taken slot is refused, not replaced: changing users means withdraw(0) first, then
// enrol(0, user).
WORD ServiceUsers::enrol(int index, Dispatcher* user) {
  if (index < 0 || index >= SERVICE_USERS || !user) return DISPATCH_BAD_INDEX;
  if (m_users[index]) return DISPATCH_INDEX_TAKEN;
  m_users[index] = user;
  return 0;
}

WORD ServiceUsers::withdraw(int index) {
  if (index < 0 || index >= SERVICE_USERS) return DISPATCH_BAD_INDEX;
  if (!m_users[index]) return DISPATCH_INDEX_EMPTY;
  m_users[index] = nullptr;
  return 0;
}

Dispatcher* ServiceUsers::at(int index) const {
  return index < 0 || index >= SERVICE_USERS ? nullptr : m_users[index];
}

WORD RequestDispatcher::pass(VarbindList* l, WORD (Dispatcher::*op)(VarbindList*)) {
  if (!l) return DISPATCH_NULL_LIST;
  if (!l->target) return DISPATCH_NO_CONTEXT;
  // An index of 2 or more comes back from at() as null, just like an empty slot, so both end as
  // DISPATCH_NO_USER.
  Dispatcher* user = m_users.at(l->target->user_index);
  if (!user) return DISPATCH_NO_USER;
  return (user->*op)(l);
}

}  // namespace netcore::snmp

namespace netcore::snmp {

ServiceUsers& service_users() {
  static ServiceUsers users;
  return users;
}

RequestDispatcher& request_dispatcher() {
  static RequestDispatcher dispatcher(service_users());
  return dispatcher;
}

}  // namespace netcore::snmp
