// NETCORE's service-user table and request dispatcher: every request list and every received PDU
// passes the dispatcher, which hands it to the service user its target context names (index 0,
// SNMPIF's user object, the only one there is).
#pragma once

#include "manager.h"

namespace netcore::snmp {

// Codes of the table and the dispatcher (internal: no call outside NETCORE returns them).
inline constexpr WORD DISPATCH_BAD_INDEX = 8194;      // index outside 0..1, or a null user
inline constexpr WORD DISPATCH_INDEX_TAKEN = 8195;
inline constexpr WORD DISPATCH_INDEX_EMPTY = 8196;
inline constexpr WORD DISPATCH_NOT_SUPPORTED = 8197;  // the base dispatcher's answer
inline constexpr WORD DISPATCH_NO_USER = 8198;
inline constexpr WORD DISPATCH_NO_CONTEXT = 8200;
inline constexpr WORD DISPATCH_NULL_LIST = 8201;
inline constexpr int SERVICE_USERS = 2;

// What passes through the dispatcher: the target context, and the PDU of a request (filled by the
// request interface) or the response or trap received.
struct VarbindList {
  TargetContext* target = nullptr;
  Pdu* request = nullptr;
  const Pdu* response = nullptr;
  const TrapPdu* trap = nullptr;
};

// The five operations, in their order; the base answers 8197 to each.
class Dispatcher {
 public:
  virtual ~Dispatcher() = default;
  virtual WORD get(VarbindList*) { return DISPATCH_NOT_SUPPORTED; }
  virtual WORD getnext(VarbindList*) { return DISPATCH_NOT_SUPPORTED; }
  virtual WORD set(VarbindList*) { return DISPATCH_NOT_SUPPORTED; }
  virtual WORD trap(VarbindList*) { return DISPATCH_NOT_SUPPORTED; }
  virtual WORD response(VarbindList*) { return DISPATCH_NOT_SUPPORTED; }
};

class ServiceUsers {
 public:
  WORD enrol(int index, Dispatcher* user);
  WORD withdraw(int index);
  Dispatcher* at(int index) const;

 private:
  Dispatcher* m_users[SERVICE_USERS] = {};
};

// Hands each list to the user its target context names.
class RequestDispatcher : public Dispatcher {
 public:
  explicit RequestDispatcher(const ServiceUsers& users) : m_users(users) {}
  WORD get(VarbindList* l) override { return pass(l, &Dispatcher::get); }
  WORD getnext(VarbindList* l) override { return pass(l, &Dispatcher::getnext); }
  WORD set(VarbindList* l) override { return pass(l, &Dispatcher::set); }
  WORD trap(VarbindList* l) override { return pass(l, &Dispatcher::trap); }
  WORD response(VarbindList* l) override { return pass(l, &Dispatcher::response); }

 private:
  WORD pass(VarbindList* l, WORD (Dispatcher::*op)(VarbindList*));
  const ServiceUsers& m_users;
};

// The module's table and dispatcher, built when the module is loaded (with SNMPIF's user object
// enrolled at index 0).
ServiceUsers& service_users();
RequestDispatcher& request_dispatcher();

}  // namespace netcore::snmp
