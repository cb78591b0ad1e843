// QUERYOBJ: the request engine. A QUERYOBJ polls one device by MIB object names: it builds each
// request from the calling task's MIB database, sends it through SNMPIF from its hidden window,
// decodes the replies into attributes and tells the caller with its own messages. The task slots
// keep each task's MIB access (MIBACCESS) and request cache (COMMREQSTORAGE).
#pragma once

#include <windows.h>

#include <cstddef>
#include <deque>
#include <vector>

#include "composite.h"
#include "corekit.h"
#include "dbwrap.h"
#include "oidbook.h"
#include "panecore.h"
#include "reqcache.h"
#include "snmpif.h"

// ---- Numbers ----------------------------------------------------------------------------------------
inline constexpr WPARAM QUERYOBJ_SET_NOTICE = 9999;  // wParam of the 1227 / 1226 before a SET's own notice
inline constexpr int QUERYOBJ_MAX_ATTRIBUTES = 64;
inline constexpr int QUERYOBJ_MAX_OID = 48;
inline constexpr int QUERYOBJ_MAX_INSTANCES = 16;
inline constexpr int QUERYOBJ_TASK_SLOTS = 10;
inline constexpr size_t QUERYOBJ_PATCH_ENTRIES = 4096 / 4;
inline constexpr size_t QUERYOBJ_REQ_ENTRIES = 21704 / 4;
inline constexpr size_t QUERYOBJ_XREF_RECORDS = 4420 / 68;  // the terminator record included
inline constexpr size_t QUERYOBJ_XREF_RECORD = 68;
inline constexpr int16_t QUERYOBJ_SET_FIRST_ID = -510;       // SET transaction ids run -510..-1
inline constexpr int16_t QUERYOBJ_INTERVAL_ONCE = -2;
inline constexpr WORD QUERYOBJ_DEFAULT_MAX_PACKETS = 20;

// ---- MIB access -----------------------------------------------------------------------------------
class WIN_EXPORT MIBACCESS {
 public:
  explicit MIBACCESS(const char* name);
  ~MIBACCESS();
  MIBACCESS(const MIBACCESS&) = delete;
  MIBACCESS& operator=(const MIBACCESS&) = delete;

  DWORD GETKEY(const char* name);
  DWORD GETKEY(int n, const LONG* oid);
  DWORD GETKEY(DWORD key, int which);
  int GETMIBFLAGS(DWORD key);
  int GETMIBTYPE(DWORD key);
  int GETOID(DWORD key, int16_t* n, LONG* oid, int max);
  int GETATTRNAME(DWORD key, char* buf, int len);
  int GETTYPE(DWORD key, int16_t& snmp_type, int16_t& size);
  int GETDISPLAYSIZE(DWORD key);
  int GETDISPLAY(DWORD key, char* buf, int len);
  int GETINSTANCESIZE() { return 0; }
  int SAVEMEMMIB() { return 1; }
  int LOADMEMMIB() { return 1; }

  // Fields, in the order of the original class.
  char m_name[80];
  int16_t m_zero;
  OIDBOOK* m_book;
  VISTATASK* m_task;
  VISTADB* m_db;
  int16_t m_open;

 private:
  void OPENSOURCE();
  void CLOSESOURCE();
  bool at(DWORD key);  // the record at key becomes current
};

// ---- Request cache --------------------------------------------------------------------------------
class WIN_EXPORT COMMREQSTORAGE {
 public:
  COMMREQSTORAGE(char* db_name, char* path);
  ~COMMREQSTORAGE();
  COMMREQSTORAGE(const COMMREQSTORAGE&) = delete;
  COMMREQSTORAGE& operator=(const COMMREQSTORAGE&) = delete;

  int DBCREATE(char* path, char* db_name);
  int SAVEREQUEST(char* key, int req_len, void* req, int patch_len, void* patch, int xref_len, void* xref);
  // The caller owns the three buffers and frees them with free().
  int LOADREQUEST(char* key, int16_t& req_len, void** req, int16_t& patch_len, void** patch, int16_t& xref_len,
                  void** xref);

  // The open flag, the VISTATASK and the VISTADB, in the order of the original class.
  reqcache::Store m_store;
};

// ---- Attributes and requests ----------------------------------------------------------------------
// One attribute of a request. Its stored form is the 68-byte XREF record (xref.h); the value
// buffer and the program reference live only in memory.
struct AttributeRecord {
  WORD attr_id = 0;
  WORD inst_count = 0;
  WORD first_patch = 0;
  WORD type = 0;
  WORD size = 0;
  WORD oid_length = 0;
  WORD checksum = 0;
  DWORD match_mask = 0;  // for a composite: the REQ index of its program's first token
  DWORD value = 0;       // types 0, 3, 4, 5; others keep their value in `buffer`
  DWORD delta = 0;
  int16_t threshold_state = 0;
  DWORD low = 0;
  DWORD high = 0;
  WORD threshold_msg = 0;
  int16_t notify_on_change = 0;
  int16_t delta_mode = 0;
  int16_t oid_value = 0;
  int16_t composite = 0;
  int16_t present = 0;
  double comp_value = 0;
  double comp_delta = 0;
  std::vector<BYTE> buffer;  // the value buffer, allocated at the first value
};

struct RequestNode : GNODE {
  int16_t req_id = 0;
  HWND window = 0;
  int16_t countdown = 0;
  int16_t interval = 0;
  DWORD previous_tick = 0;
  DWORD milliseconds = 0;  // between the last two completed cycles
  WORD msg_done = 0, msg_value = 0, msg_tick = 0, msg_error = 0;
  int16_t get_next = 0, in_flight = 0, active = 0, started = 0, deleted = 0, left_table = 0, changed = 1;
  int16_t answered = 0;  // its answer is in and its notices are going out (it is still in flight)
  int16_t restart = 0;   // started again from inside one of those notices
  char community[32] = {};
  int16_t own_address = 0;
  ST_SNMPIF_ADDRS address{};
  int16_t own_resolved = 0;
  char cache_key[reqcache::KEY_SIZE] = {};
  std::vector<LONG> req, patch;
  std::vector<AttributeRecord> xref;  // without the terminator record
};

// The buffers ADDATTRIBUTE builds the next request in.
struct RequestBlock {
  std::vector<LONG> patch;
  std::vector<LONG> req;  // [0, attribute count, entries..., programs...]
  std::vector<AttributeRecord> xref;
  int16_t composites = 0;
  void reset();
  int16_t attribute_count() const { return req.size() > 1 ? static_cast<int16_t>(req[1]) : 0; }
};

struct SetTransaction {
  int16_t id;
  WORD msg_ok, msg_fail;
  HWND window;
  WORD result_size;  // bytes of SNMPIF's result record for the one variable
};

// Delivers notifications at once (SendMessage) or, with UsePostMessage, queued and posted in bursts.
class MsgPoster {
 public:
  MsgPoster();
  ~MsgPoster();
  // value/size: the data lParam points at; the posted mode hands on a copy of it.
  bool deliver(HWND window, UINT msg, WPARAM wp, LPARAM lp, const void* value, size_t size);
  void flush();
  // The hidden window's relay message: hands one posted notification on.
  void relay(LPARAM entry);
  void set_relay_window(HWND w) { m_relay_window = w; }
  size_t queued() const { return m_queue.size(); }
  bool posting() const { return m_use_post != 0; }

 private:
  struct Note {
    HWND window;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    bool copied;
    std::vector<BYTE> value;
  };
  int16_t m_burst;
  int16_t m_use_post;
  HWND m_relay_window = 0;
  std::deque<Note*> m_queue;    // waiting to be posted, oldest first
  std::vector<Note*> m_posted;  // posted to the relay, not yet handed on
};

// ---- The request object ---------------------------------------------------------------------------
class WIN_EXPORT QUERYOBJ : public PANECORE {
 public:
  QUERYOBJ(HINSTANCE instance, LONG ip, char* community, char* mac, ST_SNMPIF_ADDRS* addrs);
  ~QUERYOBJ() override;

  int GETCOMMRESULT();
  int SETCOMMUNITYNAME(char* community);
  int SETADDRESS(LONG ip, char* mac);
  int SETADDRESSSTRUCT(ST_SNMPIF_ADDRS* addrs);
  char* GETHWADDRESS();
  int SETREQCOMMUNITYNAME(int req_id, char* community);
  int SETREQADDRESS(int req_id, LONG ip, char* mac);
  int SETREQADDRESSSTRUCT(int req_id, ST_SNMPIF_ADDRS* addrs);
  char* GETREQHWADDRESS(int req_id);
  int NEWREQUEST(HWND app, int req_id, int16_t* loaded, char* cache_name, int interval, WORD msg_done,
                 WORD msg_value, WORD msg_tick, WORD msg_error);
  int ADDATTRIBUTE(int req_id, WORD attr_id, char* mib_name, int notify_on_change, int delta, WORD inst_count,
                   LONG* instances, DWORD match_mask, int oid_value, int16_t* type_out);
  int ADDCOMPOSITATTRIBUTE(int req_id, WORD attr_id, int16_t* program, int notify_on_change, int delta);
  void* GETATTRIBUTE(int req_id, WORD attr_id);
  int SETATTRIBUTEMODE(int req_id, WORD attr_id, int notify_on_change, int delta, int oid_value);
  int SETREQUESTMODE(int req_id, int notify_on_change, int delta, int oid_value);
  int SETTHRESHOLDS(int req_id, WORD attr_id, DWORD low, DWORD high, WORD msg);
  int SETATTRIBUTEINSTANCE(int req_id, WORD attr_id, WORD n, LONG* instance, DWORD match_mask);
  int SETREQUESTINSTANCE(int req_id, WORD n, LONG* instance, DWORD match_mask);
  int GETATTRIBUTEINSTANCE(int req_id, WORD attr_id, WORD* n, LONG* instance, int max);
  int STARTREQUEST(int req_id, char* cache_name, int get_next);
  int STOPREQUEST(int req_id);
  int DELETEREQUEST(int req_id);
  int SET(HWND app, char* mib_name, WORD len, void* value, WORD inst_count, LONG* instances, WORD msg_ok,
          WORD msg_fail, char* community);

  bool created_ok() const { return m_created_ok != 0; }

 protected:
  LRESULT WNDPROC(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  RequestNode* find(int req_id);      // a request not deleted
  RequestNode* find_any(int req_id);  // the oldest of that id, deleted or not: replies
  AttributeRecord* find_attribute(RequestNode* r, WORD attr_id);
  void free_request(RequestNode* r);
  bool add_plain(RequestBlock& block, WORD attr_id, const char* mib_name, int notify_on_change, int delta,
                 WORD inst_count, const LONG* instances, DWORD match_mask, int oid_value, int16_t* type_out);
  void forget_value(RequestNode* r, AttributeRecord& a);
  void queue_and_send(RequestNode* r, bool run_send_loop);
  void send_loop();
  void repeat_pass();
  void resolve_mac(RequestNode* r);
  void on_complete(WPARAM wp, LPARAM lp);
  void on_no_response(WPARAM wp, LPARAM lp);
  void on_failure(UINT msg, WPARAM wp, LPARAM lp);
  void end_reply(RequestNode* r);
  void on_packet(WPARAM wp, LPARAM lp);
  bool finish_set(WPARAM wp, LPARAM lp, bool ok);
  void decode(RequestNode* r, AttributeRecord& a, const VARBIND_RECORD& vb);
  size_t result_size(const RequestNode* r) const;
  void evaluate_composites(RequestNode* r);
  void threshold_test(AttributeRecord& a, HWND window, const void* value, size_t size, const char* caption);
  bool notify(HWND window, UINT msg, WPARAM wp, LPARAM lp, const void* value, size_t size, const char* caption);
  const ST_SNMPIF_ADDRS& address_of(const RequestNode* r) const;

  // Fields, in the order of the original class.
  ST_SNMPIF_ADDRS m_address{};
  int16_t m_mac_known = 0;
  int16_t m_timer_busy = 0;
  int16_t m_send_busy = 0;
  char m_community[32] = {};
  WORD m_last_status = 0;
  WORD m_max_packets = QUERYOBJ_DEFAULT_MAX_PACKETS;
  GLIST* m_requests = nullptr;
  RequestBlock* m_block = nullptr;
  CompositEvaluator* m_evaluator = nullptr;
  MsgPoster* m_poster = nullptr;
  std::deque<RequestNode*>* m_queue = nullptr;
  int16_t m_set_counter = QUERYOBJ_SET_FIRST_ID - 1;
  std::vector<SetTransaction> m_sets;
  int16_t m_created_ok = 0;
};

// ---- Exports --------------------------------------------------------------------------------------
extern "C" {
WIN_EXPORT void STARTDATABASE(void);
WIN_EXPORT void STOPDATABASE(void);
WIN_EXPORT void STARTDBASE(void);
WIN_EXPORT void STOPDBASE(void);
WIN_EXPORT MIBACCESS* GETMIBTHIS(void);
WIN_EXPORT COMMREQSTORAGE* GETREQVAULTTHIS(void);
WIN_EXPORT void OIDBOOKERROR(int code, char* text);
}
