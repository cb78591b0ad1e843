// QUERYOBJ's requests: the first steps of the poll road. NEWREQUEST makes a request (or loads it
// from the task's request cache), ADDATTRIBUTE looks each MIB object name up and appends it to the
// request template being built, STARTREQUEST copies the built request, saves it in the cache and
// queues it for sending; SET sends a one-shot set of one object.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine.h"
#include "handylib.h"
#include "links.h"
#include "paths.h"
#include "queryobj.h"
#include "xref.h"

using namespace queryobj;

namespace {

// The types whose value fits the 32-bit value and delta slots of AttributeRecord; values of other
// types are kept in its buffer.
bool is_slot_type(WORD type) {
  return type == SNMPIF_TYPE_INTEGER || type == SNMPIF_TYPE_TIMETICKS || type == SNMPIF_TYPE_COUNTER ||
         type == SNMPIF_TYPE_GAUGE;
}

void lookup_failed(const char* mib_name) {
  MessageBox(0, mib_name ? mib_name : "", "Error - Can't lookup attribute.", MB_OK | MB_ICONHAND);
}

// "%s%04X": the cache key of a request; false when the name leaves no room in the key.
bool cache_key(const char* name, int req_id, char (&key)[reqcache::KEY_SIZE]) {
  // Five characters are kept free for the four hex digits and the terminator. The cast to WORD
  // holds the id to four digits: 26 gives "001A" and -1 gives "FFFF".
  if (!name || std::strlen(name) > reqcache::KEY_SIZE - 5) return false;
  std::snprintf(key, sizeof key, "%s%04X", name, static_cast<unsigned>(static_cast<WORD>(req_id)));
  return true;
}

}  // namespace

// The two leading entries must exist before anything is added, since add_plain counts up req[1]
// and composite programs are found by their index in req.
void RequestBlock::reset() {
  patch.clear();
  req.assign({0, 0});
  xref.clear();
  composites = 0;
}

QUERYOBJ::QUERYOBJ(HINSTANCE instance, LONG ip, char* community, char* mac, ST_SNMPIF_ADDRS* addrs)
    : PANECORE(instance) {
  // Without a window nothing is allocated and m_created_ok stays 0. The null m_requests then makes
  // NEWREQUEST and find() fail, which stops the calls built on them.
  if (!m_hwnd) return;
  STYLE(WS_POPUP);
  MOVE(0, 0);
  SIZE(100, 100);
  if (addrs) SETADDRESSSTRUCT(addrs);
  else SETADDRESS(ip, mac);
  SETCOMMUNITYNAME(community);
  m_requests = new GLIST;
  m_block = new RequestBlock;
  m_block->reset();
  m_evaluator = new CompositEvaluator(0);
  m_poster = new MsgPoster;
  // In posted mode the poster's flush does nothing until it knows this window.
  m_poster->set_relay_window(m_hwnd);
  m_queue = new std::deque<RequestNode*>;
  m_max_packets = static_cast<WORD>(queryobj_setting("MaxPackets", QUERYOBJ_DEFAULT_MAX_PACKETS));
  if (INTERVALTIMER_CREATE(m_hwnd, 1) == POLLTIMER_OK) m_created_ok = 1;
  else MessageBox(0, "Unable to create timer", "QueryObj Error", MB_OK);
  HIDE();
}

QUERYOBJ::~QUERYOBJ() {
  if (m_hwnd) {
    POLLTIMER_DESTROY(m_hwnd);
    // The count is shared by all request objects, so what this window still had outstanding must
    // be taken off it, or it would stay too high for the others.
    if (links().destroy_window) in_flight() = static_cast<int16_t>(in_flight() - links().destroy_window(m_hwnd));
    REMOVETHISPROP(m_hwnd);
    DestroyWindow(m_hwnd);
    m_hwnd = 0;
  }
  if (m_requests) {
    // Each node is unlinked before it is deleted, so the list never points at freed memory.
    // m_queue holds pointers to the same nodes and does not own them.
    while (GNODE* n = m_requests->GET_HEAD()) {
      n->REM();
      delete static_cast<RequestNode*>(n);
    }
  }
  delete m_requests;
  delete m_block;
  delete m_evaluator;
  delete m_poster;
  delete m_queue;
}

RequestNode* QUERYOBJ::find(int req_id) {
  if (!m_requests) return nullptr;
  // The node without a successor is the end of the list and not a request, so the walk stops
  // before casting it. Ids compare as 16 bits. Deleted requests are passed over, so an id can be
  // used again while the old request still awaits its reply.
  for (GNODE* n = m_requests->GET_HEAD(); n && n->next(); n = n->next()) {
    auto* r = static_cast<RequestNode*>(n);
    if (r->req_id == static_cast<int16_t>(req_id) && !r->deleted) return r;
  }
  return nullptr;
}

AttributeRecord* QUERYOBJ::find_attribute(RequestNode* r, WORD attr_id) {
  // Accepts the null that find() gives, so the two calls can be chained. Until the request is
  // started its attributes exist only in m_block, and the setters that go through here return 0.
  if (!r || !r->started) return nullptr;
  for (auto& a : r->xref)
    if (a.attr_id == attr_id) return &a;
  return nullptr;
}

void QUERYOBJ::free_request(RequestNode* r) {
  // The send queue holds plain pointers, so the request must leave it before it is freed.
  if (m_queue) std::erase(*m_queue, r);
  r->REM();
  delete r;
}

int QUERYOBJ::GETCOMMRESULT() { return m_last_status; }

int QUERYOBJ::SETCOMMUNITYNAME(char* community) {
  const char* c = community ? community : "";
  // The terminator needs a place too, so 31 characters is the longest name taken. A longer one is
  // refused and the old name stays.
  if (std::strlen(c) >= sizeof m_community) return 0;
  std::strcpy(m_community, c);
  return 1;
}

int QUERYOBJ::SETADDRESS(LONG ip, char* mac) {
  std::memcpy(m_address.ip, &ip, 4);
  if (mac) {
    std::memcpy(m_address.mac, mac, 6);
    m_mac_known = 1;
  } else {
    std::memset(m_address.mac, 0, 6);
    m_mac_known = 0;
  }
  return 1;
}

int QUERYOBJ::SETADDRESSSTRUCT(ST_SNMPIF_ADDRS* addrs) {
  if (!addrs) return 0;
  m_address = *addrs;
  // The structure has no flag for a known hardware address, so any nonzero byte in it counts as
  // one.
  m_mac_known = 0;
  for (BYTE b : m_address.mac)
    if (b) m_mac_known = 1;
  return 1;
}

char* QUERYOBJ::GETHWADDRESS() { return reinterpret_cast<char*>(m_address.mac); }

int QUERYOBJ::SETREQCOMMUNITYNAME(int req_id, char* community) {
  RequestNode* r = find(req_id);
  if (!r) return 0;
  if (!community) {
    r->community[0] = 0;
    return 1;
  }
  if (std::strlen(community) >= sizeof r->community) return 0;
  std::strcpy(r->community, community);
  return 1;
}

int QUERYOBJ::SETREQADDRESS(int req_id, LONG ip, char* mac) {
  RequestNode* r = find(req_id);
  if (!r) return 0;
  // An ip of 0 gives up the request's own address; a mac passed along with it is ignored.
  r->own_address = ip != 0;
  std::memcpy(r->address.ip, &ip, 4);
  if (ip && mac) {
    std::memcpy(r->address.mac, mac, 6);
    r->own_resolved = 1;
  } else {
    std::memset(r->address.mac, 0, 6);
    r->own_resolved = 0;
  }
  r->changed = 1;
  return 1;
}

int QUERYOBJ::SETREQADDRESSSTRUCT(int req_id, ST_SNMPIF_ADDRS* addrs) {
  RequestNode* r = find(req_id);
  if (!r) return 0;
  if (!addrs) {
    r->own_address = 0;
    r->address = ST_SNMPIF_ADDRS{};
    r->own_resolved = 0;
  } else {
    r->address = *addrs;
    DWORD ip;
    std::memcpy(&ip, addrs->ip, 4);
    r->own_address = ip != 0;
    r->own_resolved = 0;
    for (BYTE b : addrs->mac)
      if (b) r->own_resolved = 1;
  }
  r->changed = 1;
  return 1;
}

// The pointer leads into the request itself and is valid only as long as the request exists.
char* QUERYOBJ::GETREQHWADDRESS(int req_id) {
  RequestNode* r = find(req_id);
  return r && r->own_address ? reinterpret_cast<char*>(r->address.mac) : nullptr;
}

int QUERYOBJ::NEWREQUEST(HWND app, int req_id, int16_t* loaded, char* cache_name, int interval, WORD msg_done,
                         WORD msg_value, WORD msg_tick, WORD msg_error) {
  if (!m_requests) return 0;
  // An id in use is refused. *loaded then just says whether a cache name was passed; nothing is
  // read from the cache.
  if (find(req_id)) {
    if (loaded) *loaded = cache_name ? 1 : 0;
    return 0;
  }
  // -1 asks for the platform's background interval and 0 for a single run, which is stored as -2.
  if (interval == -1) interval = background_interval();
  else if (interval == 0) interval = QUERYOBJ_INTERVAL_ONCE;
  auto* r = new (std::nothrow) RequestNode;
  if (!r) return 0;
  r->req_id = static_cast<int16_t>(req_id);
  r->window = app;
  r->interval = static_cast<int16_t>(interval);
  r->previous_tick = GetTickCount();
  r->msg_done = msg_done;
  r->msg_value = msg_value;
  r->msg_tick = msg_tick;
  r->msg_error = msg_error;
  // New requests go to the end of the list, so it stays in order of age and a search from the head
  // meets the oldest one with an id first.
  r->ADD(m_requests->LAST());
  int16_t got = 0;
  COMMREQSTORAGE* cache = GETREQVAULTTHIS();
  // The key is kept in the request even when the cache has no record under it, and STARTREQUEST
  // later saves under the same key.
  if (cache && cache->m_store.m_open && cache_key(cache_name, req_id, r->cache_key)) {
    reqcache::Buffers b;
    WORD lengths[3];
    if (cache->m_store.load(r->cache_key, b, lengths)) {
      // A record is used only when it is a request this engine could have built.
      if (auto stored = decode_request(b.req, b.patch, b.xref)) {
        r->req = std::move(stored->req);
        r->patch = std::move(stored->patch);
        r->xref = std::move(stored->xref);
        // A loaded request counts as started: its attributes can be changed at once, and
        // STARTREQUEST does not replace them with the contents of m_block.
        r->started = 1;
        got = 1;
      }
    }
  }
  if (loaded) *loaded = got;
  // There is one m_block for the whole object, so requests must be built one after another: a
  // NEWREQUEST that loads nothing discards the attributes gathered for a request not yet started.
  if (!got) m_block->reset();
  return 1;
}

// Every check comes before the first change to the block, so a refused attribute leaves it as it
// was. *type_out is already set when one of the later checks fails.
bool QUERYOBJ::add_plain(RequestBlock& block, WORD attr_id, const char* mib_name, int notify_on_change, int delta,
                         WORD inst_count, const LONG* instances, DWORD match_mask, int oid_value, int16_t* type_out) {
  MIBACCESS* mib = GETMIBTHIS();
  if (!mib || !mib_name) return false;
  const DWORD key = mib->GETKEY(mib_name);
  if (!key) return false;
  LONG oid[255];
  // GETOID's result is not needed: n stays 0 when it fails, and an OID too long for a request is
  // refused below by its length.
  int16_t n = 0;
  mib->GETOID(key, &n, oid, 255);
  int16_t type = 0, size = 0;
  if (n <= 0 || !mib->GETTYPE(key, type, size)) return false;
  if (type_out) *type_out = type;
  if (block.attribute_count() + block.composites >= QUERYOBJ_MAX_ATTRIBUTES) return false;
  if (n > QUERYOBJ_MAX_OID || inst_count > QUERYOBJ_MAX_INSTANCES) return false;
  if (inst_count && !instances) return false;
  // Programs follow the template entries: an entry after one would be read as part of the template.
  if (block.composites) return false;
  for (const auto& a : block.xref)
    if (a.attr_id == attr_id) return false;
  AttributeRecord a;
  a.attr_id = attr_id;
  a.inst_count = inst_count;
  a.first_patch = static_cast<WORD>(block.patch.size());
  a.type = static_cast<WORD>(type);
  a.size = static_cast<WORD>(size);
  a.oid_length = static_cast<WORD>(n);
  DWORD ids[QUERYOBJ_MAX_OID];
  for (int i = 0; i < n; ++i) ids[i] = static_cast<DWORD>(oid[i]);
  a.checksum = oid_checksum(ids, static_cast<size_t>(n));
  a.match_mask = match_mask;
  a.notify_on_change = static_cast<int16_t>(notify_on_change);
  a.delta_mode = static_cast<int16_t>(delta);
  a.oid_value = static_cast<int16_t>(oid_value);
  std::vector<LONG>& req = block.req;
  // Without instance numbers the OID gets a closing 0, which the leading count includes. An OID of
  // 8 numbers is stored as 9, the 8 numbers, 0, type, size.
  if (inst_count == 0) {
    req.push_back(n + 1);
    req.insert(req.end(), oid, oid + n);
    req.push_back(0);
    req.push_back(type);
    req.push_back(size);
  } else {
    // A negative count marks an entry whose last OID numbers are indexes into patch. With
    // first_patch 3 and instances {5, 7} the indexes 4, 3 are written, while patch gets 7 at 3 and
    // 5 at 4, so the numbers read 5, 7 in order. The other instance methods must keep this
    // reversed order.
    req.push_back(-(n + inst_count));
    req.insert(req.end(), oid, oid + n);
    for (int j = inst_count - 1; j >= 0; --j) req.push_back(a.first_patch + j);
    req.push_back(type);
    req.push_back(size);
    req.push_back(inst_count);
    for (int j = inst_count; j >= 1; --j) req.push_back(-j);
    for (int k = inst_count - 1; k >= 0; --k) block.patch.push_back(instances[k]);
  }
  ++req[1];
  block.xref.push_back(std::move(a));
  return true;
}

int QUERYOBJ::ADDATTRIBUTE(int req_id, WORD attr_id, char* mib_name, int notify_on_change, int delta, WORD inst_count,
                           LONG* instances, DWORD match_mask, int oid_value, int16_t* type_out) {
  // req_id only has to exist; the attribute goes into m_block whichever request it names. Any
  // refusal shows the message box, a duplicate id or a full block as well as an unknown name.
  if (find(req_id) && add_plain(*m_block, attr_id, mib_name, notify_on_change, delta, inst_count, instances,
                                match_mask, oid_value, type_out))
    return 1;
  lookup_failed(mib_name);
  return 0;
}

int QUERYOBJ::ADDCOMPOSITATTRIBUTE(int req_id, WORD attr_id, int16_t* program, int notify_on_change, int delta) {
  if (!find(req_id) || !program) return 0;
  RequestBlock& block = *m_block;
  if (block.attribute_count() + block.composites >= QUERYOBJ_MAX_ATTRIBUTES) return 0;
  for (const auto& a : block.xref)
    if (a.attr_id == attr_id) return 0;
  // The program must end with its end token within the room the REQ buffer has left.
  const size_t room = QUERYOBJ_REQ_ENTRIES - block.req.size();
  // Counts the tokens before the end token; the copy below runs to i <= length to take the end
  // token along. {3, 4, CT_ADD, CT_END} gives 3 and adds four entries.
  size_t length = 0;
  while (length < room && program[length] != static_cast<int16_t>(CT_END)) ++length;
  if (length >= room) return 0;
  AttributeRecord a;
  a.attr_id = attr_id;
  a.notify_on_change = static_cast<int16_t>(notify_on_change);
  a.delta_mode = static_cast<int16_t>(delta);
  a.composite = 1;
  a.type = 0;  // a composite has no value type of its own; its record keeps 0 like its other fields
  // Taken before the program is appended, this is the index of its first token. With 14 entries
  // already in req it is 14.
  a.match_mask = static_cast<DWORD>(block.req.size());
  // Widening from int16_t extends the sign, which gives operators the 0xFFFF high half that the
  // evaluator tests for.
  for (size_t i = 0; i <= length; ++i) block.req.push_back(program[i]);
  block.xref.push_back(std::move(a));
  ++block.composites;
  return 1;
}

// A number comes back in the pointer itself, so it must not be dereferenced, and a value of 0
// looks the same as a missing attribute. Other types give a pointer to the buffer, or null before
// their first value.
void* QUERYOBJ::GETATTRIBUTE(int req_id, WORD attr_id) {
  AttributeRecord* a = find_attribute(find(req_id), attr_id);
  if (!a || a->composite) return nullptr;
  if (is_slot_type(a->type) && !a->oid_value)
    return reinterpret_cast<void*>(static_cast<uintptr_t>(a->delta_mode ? a->delta : a->value));
  return a->buffer.empty() ? nullptr : a->buffer.data();
}

void QUERYOBJ::forget_value(RequestNode*, AttributeRecord& a) {
  a.present = 0;
  a.threshold_state = 0;
  if (a.composite) {
    a.comp_value = a.comp_delta = 0.0;
  } else {
    // Cleared in place: a caller may still hold the pointer the value message gave it.
    std::fill(a.buffer.begin(), a.buffer.end(), BYTE{0});
    a.value = a.delta = 0;
  }
}

int QUERYOBJ::SETATTRIBUTEMODE(int req_id, WORD attr_id, int notify_on_change, int delta, int oid_value) {
  RequestNode* r = find(req_id);
  AttributeRecord* a = find_attribute(r, attr_id);
  if (!a) return 0;
  a->notify_on_change = static_cast<int16_t>(notify_on_change);
  a->delta_mode = static_cast<int16_t>(delta);
  a->oid_value = static_cast<int16_t>(oid_value);
  // A value or delta gathered in the old mode must not be compared with one from the new mode, so
  // the attribute starts afresh.
  forget_value(r, *a);
  r->changed = 1;
  return 1;
}

int QUERYOBJ::SETREQUESTMODE(int req_id, int notify_on_change, int delta, int oid_value) {
  RequestNode* r = find(req_id);
  if (!r || !r->started) return 0;
  for (auto& a : r->xref)
    if (!SETATTRIBUTEMODE(req_id, a.attr_id, notify_on_change, delta, oid_value)) return 0;
  return 1;
}

int QUERYOBJ::SETTHRESHOLDS(int req_id, WORD attr_id, DWORD low, DWORD high, WORD msg) {
  AttributeRecord* a = find_attribute(find(req_id), attr_id);
  if (!a) return 0;
  a->low = low;
  a->high = high;
  a->threshold_msg = msg;
  // The state belonged to the old limits and must not carry over to the new ones.
  a->threshold_state = 0;
  return 1;
}

int QUERYOBJ::SETATTRIBUTEINSTANCE(int req_id, WORD attr_id, WORD n, LONG* instance, DWORD match_mask) {
  RequestNode* r = find(req_id);
  AttributeRecord* a = find_attribute(r, attr_id);
  // The template has a fixed number of index places for this attribute, so instance numbers can be
  // replaced but their count can't change.
  if (!a || a->composite || n != a->inst_count || (n && !instance)) return 0;
  if (static_cast<size_t>(a->first_patch) + n > r->patch.size()) return 0;
  // Same reversed order as add_plain: with first_patch 3 and {5, 7}, patch[4] becomes 5 and
  // patch[3] becomes 7. The template's indexes stay valid.
  for (WORD k = 0; k < n; ++k) r->patch[a->first_patch + n - 1 - k] = instance[k];
  a->match_mask = match_mask;
  forget_value(r, *a);
  r->changed = 1;
  return 1;
}

int QUERYOBJ::SETREQUESTINSTANCE(int req_id, WORD n, LONG* instance, DWORD match_mask) {
  RequestNode* r = find(req_id);
  if (!r || !r->started) return 0;
  for (auto& a : r->xref) {
    if (a.composite || a.inst_count == 0) continue;
    // Each attribute takes as many of the leading numbers as it was built with, so n may be
    // larger. If one needs more than n, the call returns 0, and the attributes before it keep
    // their new instance.
    if (n < a.inst_count || !SETATTRIBUTEINSTANCE(req_id, a.attr_id, a.inst_count, instance, match_mask)) return 0;
  }
  return 1;
}

int QUERYOBJ::GETATTRIBUTEINSTANCE(int req_id, WORD attr_id, WORD* n, LONG* instance, int max) {
  RequestNode* r = find(req_id);
  AttributeRecord* a = find_attribute(r, attr_id);
  if (!a || !n || !instance || max < a->inst_count) return 0;
  // Undoes the reversed storage, so the caller gets the numbers in the order it gave them.
  for (WORD k = 0; k < a->inst_count; ++k) instance[k] = r->patch[a->first_patch + a->inst_count - 1 - k];
  *n = a->inst_count;
  return 1;
}

int QUERYOBJ::STARTREQUEST(int req_id, char* cache_name, int get_next) {
  RequestNode* r = find(req_id);
  if (!r) return 0;
  r->get_next = get_next ? 1 : 0;
  r->left_table = 0;
  // Only the first start of a request that was not loaded takes over m_block and saves it. Later
  // starts send the stored template again, with the changes made to it since.
  if (!r->started) {
    try {
      r->patch = m_block->patch;
      r->req = m_block->req;
      r->xref = m_block->xref;
    } catch (...) {
      // A copy that ran out of memory may have filled some of the vectors. They are emptied and
      // started stays 0, so the start can be tried again.
      r->patch.clear();
      r->req.clear();
      r->xref.clear();
      return 0;
    }
    r->started = 1;
    COMMREQSTORAGE* cache = GETREQVAULTTHIS();
    if (cache && cache->m_store.m_open && (r->cache_key[0] || cache_key(cache_name, req_id, r->cache_key))) {
      reqcache::Buffers b{encode_entries(r->req), encode_entries(r->patch), encode_xref(r->xref)};
      cache->m_store.save(r->cache_key, b, true);
    }
  }
  if (r->in_flight) {
    // Already queued or waiting for its answer: it goes on from there. Started from inside a notice
    // of its answer, it is sent again once the notices are out when no repeat would send it.
    r->active = 1;
    r->countdown = r->interval;
    if (r->answered) r->restart = 1;
    return 1;
  }
  queue_and_send(r, true);
  return 1;
}

int QUERYOBJ::STOPREQUEST(int req_id) {
  RequestNode* r = find(req_id);
  if (!r) return 0;
  // Just clears the flag: a request already queued or sent is not taken back, and its template
  // stays for a later STARTREQUEST.
  r->active = 0;
  r->changed = 1;
  return 1;
}

int QUERYOBJ::DELETEREQUEST(int req_id) {
  RequestNode* r = find(req_id);
  if (!r) return 0;
  // From here on find() no longer returns the request, so its id is free for a new one.
  r->deleted = 1;
  // in_flight is also set while a request waits in the queue. One removed there was never handed
  // to SNMPIF and can be freed now; one already sent must stay in the list until its reply has
  // been dealt with.
  if (m_queue && std::erase(*m_queue, r)) r->in_flight = 0;
  if (!r->in_flight) free_request(r);
  return 1;
}

int QUERYOBJ::SET(HWND app, char* mib_name, WORD len, void* value, WORD inst_count, LONG* instances, WORD msg_ok,
                  WORD msg_fail, char* community) {
  if (!m_hwnd) return 0;
  // A block of its own keeps the SET from disturbing a request that is being built in m_block.
  RequestBlock* block = new (std::nothrow) RequestBlock;
  if (!block) {
    OUTPUTDEBUGSTRING(const_cast<char*>("\n\rnew RequestBlock failed"));
    return 0;
  }
  block->reset();
  if (!GETMIBTHIS()) {
    OUTPUTDEBUGSTRING(const_cast<char*>("\n\rMibAccess invalid"));
    delete block;
    return 0;
  }
  int16_t type = 0;
  if (!add_plain(*block, 1, mib_name, 0, 0, inst_count, instances, 0, 0, &type)) {
    OUTPUTDEBUGSTRING(const_cast<char*>("\n\rGetOid failed"));
    lookup_failed(mib_name);
    delete block;
    return 0;
  }
  std::vector<LONG> req = block->req, patch = block->patch;
  const WORD result_size = static_cast<WORD>(block->xref.front().size + 2);
  delete block;

  std::vector<BYTE> encoded;
  switch (type) {
    case SNMPIF_TYPE_INTEGER:
    case SNMPIF_TYPE_TIMETICKS:
    case SNMPIF_TYPE_COUNTER:
    case SNMPIF_TYPE_GAUGE:
    case SNMPIF_TYPE_IPADDRESS:
      encoded.resize(4);
      // For these types value is the number itself and not an address, and len is ignored: 5 is
      // stored as the bytes 05 00 00 00.
      reqcache::put_le32(encoded.data(), static_cast<DWORD>(reinterpret_cast<uintptr_t>(value)));
      break;
    case SNMPIF_TYPE_OID:
      // Here len counts OID numbers, not bytes. Three numbers make 16 bytes: the count and then
      // the numbers, 4 bytes each.
      if (len > 62 || (len && !value)) return 0;
      encoded.resize(4 + 4 * len);
      reqcache::put_le32(encoded.data(), len);
      for (WORD i = 0; i < len; ++i)
        reqcache::put_le32(encoded.data() + 4 + 4 * i, static_cast<DWORD>(static_cast<const LONG*>(value)[i]));
      break;
    default:
      if (len > SNMP_MAX_VALUE || (len && !value)) return 0;
      // One length byte comes before the data: "abc" is stored as 03 61 62 63.
      encoded.resize(1 + len);
      encoded[0] = static_cast<BYTE>(len);
      if (len) std::memcpy(encoded.data() + 1, value, len);
      break;
  }
  // Ids run -510..-1; with all of them pending a further SET has no id to take.
  if (m_set_counter >= -1) return 0;
  const int16_t id = ++m_set_counter;
  // The transaction is recorded before the call, so that its id is known by the time an answer
  // comes; it is removed again below when SNMPIF refuses the request.
  m_sets.push_back({id, msg_ok, msg_fail, app, result_size});
  const WORD status =
      links().set_32(static_cast<WORD>(id), 0, m_hwnd, 32, &m_address, community ? community : m_community,
                     req.data(), encoded.data(), patch.empty() ? nullptr : reinterpret_cast<const DWORD*>(patch.data()), 5);
  m_last_status = status;
  if (status == 0) {
    // Counts accepted requests only; a refused one gets no answer that would take it off again.
    ++in_flight();
    return 1;
  }
  std::erase_if(m_sets, [id](const SetTransaction& t) { return t.id == id; });
  // Ids start over at -510 only when no SET is pending, so a new one can't share its id with one
  // still waiting.
  if (m_sets.empty()) m_set_counter = QUERYOBJ_SET_FIRST_ID - 1;
  return 0;
}
