// Boards and ports (containers with a BOARD or PORT record), connections between containers with
// their display geometry, and the owners of containers and connections.
#include <cstring>

#include "records.h"
#include "topostor.h"

using namespace topostor;

// ---- Boards and ports ------------------------------------------------------------------------------

DB_BOARD::DB_BOARD(VISTADB* db) : DB_CONTAINER(db), m_board_db(db), m_board_status(0) {}

// Stores a zeroed board record under the named container, so port count and slot number both read
// 0 until they are set. The base class leaves its result in m_status, which is copied so that the
// board's own status matches.
DWORD DB_BOARD::CREATE(const char* name) {
  const BYTE record[TOPO_TYPED_SIZE] = {};
  const DWORD made = create_typed(name, REC_BOARD, record);
  m_board_status = m_status;
  return made;
}

int DB_BOARD::DELETE() {
  const int deleted = delete_typed(REC_BOARD);
  m_board_status = m_status;
  return deleted;
}

// Offset 0 is the number of ports and offset 2 the slot number. The whole record is read, two
// bytes are patched and it is written back, so setting one word keeps the other. Values are cut to
// 16 bits: 65537 is stored as 1.
int DB_BOARD::set_word(int offset, unsigned value) {
  const DWORD board = typed_member(REC_BOARD);
  LONG b = static_cast<LONG>(board);
  BYTE record[TOPO_TYPED_SIZE];
  // RECREAD and RECWRITE work on the library's current record, so the board record has to be made
  // current first. A container without a board record gives 0 from typed_member and nothing is
  // written.
  if (!board || !ok(m_db->CRSET(&b)) || !ok(m_db->RECREAD(record))) return 0;
  put_field(record + offset, value, 2);
  const int written = ok(m_db->RECWRITE(record)) ? 1 : 0;
  m_board_status = m_status;
  return written;
}

// Answers 0 to 65535 in out. A failure leaves out at 0, so the return value is what tells a stored
// zero from a missing board.
int DB_BOARD::get_word(int offset, unsigned& out) {
  out = 0;
  const DWORD board = typed_member(REC_BOARD);
  LONG b = static_cast<LONG>(board);
  BYTE record[TOPO_TYPED_SIZE];
  if (!board || !ok(m_db->CRSET(&b)) || !ok(m_db->RECREAD(record))) return 0;
  out = get_field(record + offset, 2);
  return 1;
}

int DB_BOARD::SETNUMBEROFPORTS(unsigned value) { return set_word(0, value); }
int DB_BOARD::SETSLOTNUMBER(unsigned value) { return set_word(2, value); }
int DB_BOARD::GETNUMBEROFPORTS(unsigned& out) { return get_word(0, out); }
int DB_BOARD::GETSLOTNUMBER(unsigned& out) { return get_word(2, out); }

DB_PORT::DB_PORT(VISTADB* db) : DB_CONTAINER(db), m_port_db(db), m_port_status(0) {}

DWORD DB_PORT::CREATE(const char* name) {
  const BYTE record[TOPO_TYPED_SIZE] = {};
  const DWORD made = create_typed(name, REC_PORT, record);
  m_port_status = m_status;
  return made;
}

int DB_PORT::DELETE() {
  const int deleted = delete_typed(REC_PORT);
  m_port_status = m_status;
  return deleted;
}

// ---- Connections -----------------------------------------------------------------------------------

namespace {

// Byte offsets behind the 64-byte name: four bytes of bandwidth, two of physical, four of flags,
// ending at 74. The flags are not on a four-byte boundary, which is why fields go through
// get_field and put_field instead of a struct.
constexpr int CONN_BANDWIDTH = 64, CONN_PHYSICAL = 68, CONN_FLAGS = 70;

}  // namespace

DB_CONNECTION::DB_CONNECTION(VISTADB* db)
    : m_db(db), m_status(0), m_current(0), m_display_cursor(0), m_link_cursor(0), m_utils(new DB_MODELUTILS(db)) {}

DB_CONNECTION::~DB_CONNECTION() { delete m_utils; }

// Makes the selected connection the library's current record again. Other calls on the same
// database move that record, so methods here call this first instead of relying on where the last
// call left it.
bool DB_CONNECTION::current_set() {
  if (!m_db || !m_current) return false;
  LONG c = static_cast<LONG>(m_current);
  return ok(m_db->CRSET(&c));
}

// A return of 0 has two meanings: for dba 0 the selection was cleared as asked, for another dba
// the record could not be read or is no connection, and the former selection stays.
int DB_CONNECTION::SET(DWORD dba) {
  if (!m_db) return 0;
  if (!dba) {
    m_current = 0;
    return 0;
  }
  BYTE record[TOPO_CONNECTION_BUFFER];
  if (!ok(read_typed(*m_db, dba, REC_CONNECTION, record))) return 0;
  m_current = dba;
  // Both cursors name records reached through the former connection, so a new selection starts its
  // walks afresh.
  m_display_cursor = m_link_cursor = 0;
  return 1;
}

// A null name or one of 64 or more characters fails before the key lookup. A name that is not
// found leaves the present selection alone.
int DB_CONNECTION::FIND(const char* name) {
  BYTE key[TOPO_NAME];
  LONG found = 0;
  if (!m_db || !text_field(key, name) || !ok(m_db->KEYFIND(FLD_CONNECTIONNAME, key)) || !ok(m_db->CRGET(&found)))
    return 0;
  return SET(static_cast<DWORD>(found));
}

DWORD DB_CONNECTION::GET() { return m_current; }

// Answers the new record's address without selecting it; call SET with that address before using
// the setters. Fields other than the name start at zero.
DWORD DB_CONNECTION::CREATE(const char* name) {
  BYTE record[TOPO_CONNECTION_SIZE] = {};
  LONG made = 0;
  if (!m_db || !text_field(record, name) || !ok(m_db->FILLNEW(REC_CONNECTION, record)) || !ok(m_db->CRGET(&made)))
    return 0;
  return static_cast<DWORD>(made);
}

// Leaves the connection as the library's current record, which write_field depends on for its
// RECWRITE. The parameter is a reference to an array, so sizeof covers the whole buffer and not a
// pointer.
bool DB_CONNECTION::read_record(BYTE (&record)[TOPO_CONNECTION_BUFFER]) {
  std::memset(record, 0, sizeof record);
  return current_set() && ok(m_db->RECREAD(record));
}

// The caller's buffer must hold 64 bytes: up to 63 characters and the terminator.
int DB_CONNECTION::GETNAME(char* out) {
  if (!out) return 0;
  out[0] = 0;
  BYTE record[TOPO_CONNECTION_BUFFER];
  if (!read_record(record)) return 0;
  text_out(out, record);
  return 1;
}

int DB_CONNECTION::GETBANDWIDTH(DWORD& out) {
  out = 0;
  BYTE record[TOPO_CONNECTION_BUFFER];
  if (!read_record(record)) return 0;
  out = get_field(record + CONN_BANDWIDTH, 4);
  return 1;
}

int DB_CONNECTION::GETPHYSICAL(int& out) {
  out = 0;
  BYTE record[TOPO_CONNECTION_BUFFER];
  if (!read_record(record)) return 0;
  // The cast through int16_t restores the sign: -1 is stored as 0xFFFF and comes back as -1, not
  // 65535.
  out = static_cast<int16_t>(get_field(record + CONN_PHYSICAL, 2));
  return 1;
}

int DB_CONNECTION::GETFLAGS(DWORD& out) {
  out = 0;
  BYTE record[TOPO_CONNECTION_BUFFER];
  if (!read_record(record)) return 0;
  out = get_field(record + CONN_FLAGS, 4);
  return 1;
}

// Reads the whole record before writing it, so the name and the other fields survive a change to
// one of them.
int DB_CONNECTION::write_field(int offset, DWORD value, int size) {
  BYTE record[TOPO_CONNECTION_BUFFER];
  if (!read_record(record)) return 0;
  put_field(record + offset, value, size);
  return ok(m_db->RECWRITE(record)) ? 1 : 0;
}

int DB_CONNECTION::SETBANDWIDTH(DWORD value) { return write_field(CONN_BANDWIDTH, value, 4); }
int DB_CONNECTION::SETPHYSICAL(int value) { return write_field(CONN_PHYSICAL, static_cast<WORD>(value), 2); }
// Replaces all 32 bits. To change one flag, read the value with GETFLAGS and combine it first.
int DB_CONNECTION::SETFLAGS(DWORD value) { return write_field(CONN_FLAGS, value, 4); }

// The set is followed upwards: SETMR takes the connection as the set's current member, which also
// fixes the current owner that FINDCO then makes the current record. ISMEMBER comes first, so a
// connection nobody owns answers 0.
DWORD DB_CONNECTION::GETOWNERID() {
  LONG owner = 0;
  if (!current_set() || !ok(m_db->ISMEMBER(SET_OBJECTSOF)) || !ok(m_db->SETMR(SET_OBJECTSOF)) ||
      !ok(m_db->FINDCO(SET_OBJECTSOF)) || !ok(m_db->CRGET(&owner)))
    return 0;
  return static_cast<DWORD>(owner);
}

// Connections and containers are joined through link records, so the walk steps over links and the
// answer is the owner of the link found. m_link_cursor therefore holds a link's address, never a
// container's. WHICH_CURRENT without a cursor acts as WHICH_FIRST.
DWORD DB_CONNECTION::GETCONTAINERID(WHICHONE which) {
  if (!m_db || !m_current) return 0;
  DWORD link = m_link_cursor;
  if (which != WHICH_CURRENT || !link)
    link = m_utils->FINDTYPE(which == WHICH_CURRENT ? WHICH_FIRST : which, m_current, m_link_cursor,
                             REC_CONNECTIONINTERSECT, SET_CONNECTIONOF);
  LONG l = static_cast<LONG>(link), container = 0;
  if (!link || !ok(m_db->CRSET(&l)) || !ok(m_db->ISMEMBER(SET_CONTAINEROF)) || !ok(m_db->SETMR(SET_CONTAINEROF)) ||
      !ok(m_db->FINDCO(SET_CONTAINEROF)) || !ok(m_db->CRGET(&container)))
    return 0;
  // The cursor moves after the container has been reached, so a failed step leaves the walk where
  // it was.
  m_link_cursor = link;
  return static_cast<DWORD>(container);
}

// Builds one link record and joins it to both sets inside one unit of work, so a failure at either
// CONNECT leaves no half-joined link behind. There is no test for an existing link: attaching the
// same container twice makes two.
int DB_CONNECTION::ATTACHTOCONTAINER(DWORD container) {
  return as_one(m_db, m_status, [&]() -> int {
    // SETOR takes the owner from the current record, so it must run while the connection is
    // current; the CRSET to the container below replaces that record but not the set's owner.
    if (!current_set() || !ok(m_db->SETOR(SET_CONNECTIONOF)) || !container) return 0;
    LONG c = static_cast<LONG>(container);
    int type = 0;
    BYTE junk = 0;
    if (!ok(m_db->CRSET(&c)) || !ok(m_db->CRTYPE(&type)) || type != REC_CONTAINER ||
        !ok(m_db->SETOR(SET_CONTAINEROF)) || !ok(m_db->FILLNEW(REC_CONNECTIONINTERSECT, &junk)))
      return 0;
    LONG link = 0;
    m_db->CRGET(&link);
    // FILLNEW made the new link the current record, and both CONNECT calls act on it under the
    // owners fixed above.
    if (ok(m_db->CONNECT(SET_CONTAINEROF)) && ok(m_db->CONNECT(SET_CONNECTIONOF))) {
      m_link_cursor = static_cast<DWORD>(link);
      return 1;
    }
    // A link that joins nothing is not kept.
    const int16_t failed = m_status;
    if (m_db->CRSET(&link) == 0) m_db->DISDEL();
    m_status = failed;
    return 0;
  });
}

int DB_CONNECTION::DISCONNECTFROMCONTAINER(DWORD container) {
  // Setting the owner leaves the set without a current member, so the first FINDNM below starts at
  // the first member.
  if (!current_set() || !ok(m_db->SETOR(SET_CONNECTIONOF))) return 0;
  while (m_db->FINDNM(SET_CONNECTIONOF) == 0) {
    int type = 0;
    LONG member = 0, owner = 0;
    if (!ok(m_db->CRTYPE(&type)) || !ok(m_db->CRGET(&member))) return 0;
    if (type != REC_CONNECTIONINTERSECT || m_db->ISMEMBER(SET_CONTAINEROF) != 0) continue;
    if (!ok(m_db->FINDCO(SET_CONTAINEROF)) || !ok(m_db->CRGET(&owner))) return 0;
    if (static_cast<DWORD>(owner) != container) continue;
    // FINDCO made the container the current record. The link must be made current again, or DISDEL
    // would act on the container.
    if (!ok(m_db->CRSET(&member)) || !ok(m_db->DISDEL())) return 0;
    if (static_cast<DWORD>(member) == m_link_cursor) m_link_cursor = 0;
    return 1;
  }
  return 0;
}

// Deletes the members of the connection's set, links and attached displays alike, and then the
// connection, as one unit. Containers at the far end of the links stay.
int DB_CONNECTION::DELETE() {
  return as_one(m_db, m_status, [&]() -> int {
    if (!current_set() || !ok(m_db->SETOR(SET_CONNECTIONOF))) return 0;
    while (m_db->FINDNM(SET_CONNECTIONOF) == 0) m_db->DISDEL();
    LONG c = static_cast<LONG>(m_current);
    // The address is kept in c because the selection is dropped before the last delete. It stays
    // dropped if that delete fails, so the caller has to SET again.
    m_current = 0;
    // The cursors named records that are gone now.
    m_display_cursor = m_link_cursor = 0;
    return ok(m_db->CRSET(&c)) && ok(m_db->DISDEL()) ? 1 : 0;
  });
}

namespace {

// A null record zeroes every output, which gives callers defined values on failure. Otherwise the
// colour takes bytes 0 to 3 and signed 16-bit coordinates follow: y2 is points[3], at offset 4 + 2
// * 3 = 10.
void display_out(const BYTE* record, DWORD& rgb, int* const (&points)[8]) {
  rgb = record ? get_field(record, 4) : 0;
  for (int i = 0; i < 8; ++i) *points[i] = record ? static_cast<int16_t>(get_field(record + 4 + 2 * i, 2)) : 0;
}

}  // namespace

int DB_CONNECTION::GETDISPLAYINFO(WHICHONE which, DWORD& rgb, int& x1, int& y1, int& x2, int& y2, int& x3, int& y3,
                                  int& x4, int& y4) {
  int* const points[8] = {&x1, &y1, &x2, &y2, &x3, &y3, &x4, &y4};
  display_out(nullptr, rgb, points);
  if (!m_db || !m_current) return 0;
  // Links and displays are members of the same set, so the walk has to filter by record type. The
  // cursor moves once the record has been read.
  const DWORD d = m_utils->FINDTYPE(which, m_current, m_display_cursor, REC_CONNECTIONDISPLAY, SET_CONNECTIONOF);
  LONG l = static_cast<LONG>(d);
  BYTE record[TOPO_CONNDISPLAY_SIZE];
  if (!d || !ok(m_db->CRSET(&l)) || !ok(m_db->RECREAD(record))) return 0;
  m_display_cursor = d;
  display_out(record, rgb, points);
  return 1;
}

// With create set, `which` is ignored and the new display belongs to no set yet. It becomes the
// cursor, and ATTACHDISPLAYTOCONNECTION must follow before GETDISPLAYINFO can reach it from the
// connection. Without create, an existing display is overwritten whole.
int DB_CONNECTION::SETDISPLAYINFO(WHICHONE which, DWORD rgb, int x1, int y1, int x2, int y2, int x3, int y3, int x4,
                                  int y4, int create) {
  if (!m_db || !m_current) return 0;
  BYTE record[TOPO_CONNDISPLAY_SIZE] = {};
  put_field(record, rgb, 4);
  const int points[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
  // Coordinates keep their low 16 bits: -5 is stored as 0xFFFB and reads back as -5, but 70000
  // reads back as 4464.
  for (int i = 0; i < 8; ++i) put_field(record + 4 + 2 * i, static_cast<WORD>(points[i]), 2);
  LONG written = 0;
  if (create) {
    if (!ok(m_db->FILLNEW(REC_CONNECTIONDISPLAY, record)) || !ok(m_db->CRGET(&written))) return 0;
  } else {
    written = static_cast<LONG>(
        m_utils->FINDTYPE(which, m_current, m_display_cursor, REC_CONNECTIONDISPLAY, SET_CONNECTIONOF));
    if (!written || !ok(m_db->CRSET(&written)) || !ok(m_db->RECWRITE(record))) return 0;
  }
  m_display_cursor = static_cast<DWORD>(written);
  return 1;
}

DWORD DB_CONNECTION::GETDISPLAY() { return m_display_cursor; }

// Checks the record's type but not its membership, so a display that is not attached yet can be
// chosen and then attached.
int DB_CONNECTION::SETDISPLAY(DWORD dba) {
  LONG d = static_cast<LONG>(dba);
  int type = 0;
  if (!m_db || !dba || !ok(m_db->CRSET(&d)) || !ok(m_db->CRTYPE(&type)) || type != REC_CONNECTIONDISPLAY) return 0;
  m_display_cursor = dba;
  return 1;
}

// Joins the display cursor's record to a set (under the current connection, or under `container`),
// or takes it out of the set it is in.
int DB_CONNECTION::display_member(int set, bool attach, DWORD container) {
  if (!m_db || !m_display_cursor) return 0;
  LONG d = static_cast<LONG>(m_display_cursor);
  if (attach) {
    if (set == SET_CONNECTIONOF) {
      if (!current_set()) return 0;
    } else {
      LONG c = static_cast<LONG>(container);
      int type = 0;
      if (!container || !ok(m_db->CRSET(&c)) || !ok(m_db->CRTYPE(&type)) || type != REC_CONTAINER) return 0;
    }
    // The owner is taken from the record made current above, and only then does the display become
    // current for CONNECT. A display already in this set is refused; it has to be disconnected
    // first.
    if (!ok(m_db->SETOR(set)) || !ok(m_db->CRSET(&d)) || m_db->ISMEMBER(set) == 0) return 0;
    return ok(m_db->CONNECT(set)) ? 1 : 0;
  }
  // SETMR selects the display together with the owner it really has, so `container` plays no part
  // here. The record itself survives and remains the cursor.
  if (!ok(m_db->CRSET(&d)) || !ok(m_db->ISMEMBER(set)) || !ok(m_db->SETMR(set))) return 0;
  return ok(m_db->DISCON(set)) ? 1 : 0;
}

int DB_CONNECTION::ATTACHDISPLAYTOCONNECTION() { return display_member(SET_CONNECTIONOF, true, 0); }
int DB_CONNECTION::DISCONNECTDISPLAYFROMCONNECTION() { return display_member(SET_CONNECTIONOF, false, 0); }
int DB_CONNECTION::ATTACHDISPLAYTOCONTAINER(DWORD container) {
  return display_member(SET_CONTAINEROF, true, container);
}
int DB_CONNECTION::DISCONNECTDISPLAYFROMCONTAINER() { return display_member(SET_CONTAINEROF, false, 0); }

int DB_CONNECTION::DELETEDISPLAY() {
  if (!m_db || !m_display_cursor) return 0;
  LONG d = static_cast<LONG>(m_display_cursor);
  if (!ok(m_db->CRSET(&d)) || !ok(m_db->DISDEL())) return 0;
  m_display_cursor = 0;
  return 1;
}

// ---- Owners ----------------------------------------------------------------------------------------

namespace {

constexpr int OWNER_TEXTS = 5;

}  // namespace

DB_OWNER::DB_OWNER(VISTADB* db)
    : m_db(db), m_status(0), m_current(0), m_connection_cursor(0), m_container_cursor(0),
      m_utils(new DB_MODELUTILS(db)) {}

DB_OWNER::~DB_OWNER() { delete m_utils; }

// Zero clears the selection and still answers 0. A successful call restarts both walks.
int DB_OWNER::SET(DWORD dba) {
  if (!m_db) return 0;
  if (!dba) {
    m_current = 0;
    return 0;
  }
  LONG d = static_cast<LONG>(dba);
  if (!ok(m_db->CRSET(&d))) return 0;
  m_current = dba;
  m_connection_cursor = m_container_cursor = 0;
  return 1;
}

int DB_OWNER::FIND(const char* name) {
  BYTE key[TOPO_NAME];
  LONG found = 0;
  if (!m_db || !text_field(key, name) || !ok(m_db->KEYFIND(FLD_OBJECTOWNERNAME, key)) || !ok(m_db->CRGET(&found)))
    return 0;
  m_current = static_cast<DWORD>(found);
  m_connection_cursor = m_container_cursor = 0;
  return 1;
}

// Adds an owner or overwrites the one with the same name, then selects it. An overwrite replaces
// all five texts: passing a null phone empties the stored one. Addresses and phone are cut at 63
// characters.
int DB_OWNER::PUT(const char* name, const char* address1, const char* address2, const char* address3,
                  const char* phone) {
  BYTE record[TOPO_OWNER_SIZE] = {};
  // The name is the key: a longer one is refused rather than cut onto another owner's name.
  if (!m_db || !text_field(record, name)) return 0;
  const char* texts[OWNER_TEXTS - 1] = {address1, address2, address3, phone};
  // The name fills the first 64 bytes, so address1 starts at 64 and phone, with i = 3, at 256.
  for (int i = 0; i < OWNER_TEXTS - 1; ++i) cut_text_field(record + TOPO_NAME * (i + 1), texts[i]);
  BYTE key[TOPO_NAME];
  std::memcpy(key, record, TOPO_NAME);
  if (m_db->KEYFIND(FLD_OBJECTOWNERNAME, key) == 0) {
    if (!ok(m_db->RECWRITE(record))) return 0;
  } else if (!ok(m_db->FILLNEW(REC_OBJECTOWNER, record))) {
    return 0;
  }
  LONG current = 0;
  if (!ok(m_db->CRGET(&current))) return 0;
  m_current = static_cast<DWORD>(current);
  m_connection_cursor = m_container_cursor = 0;
  return 1;
}

// Null pointers skip their field; other buffers need 64 bytes each. The call also resets both
// cursors, so a following WHICH_NEXT starts at the first member again.
int DB_OWNER::GET(char* name, char* address1, char* address2, char* address3, char* phone) {
  char* outs[OWNER_TEXTS] = {name, address1, address2, address3, phone};
  for (char* out : outs)
    if (out) out[0] = 0;
  if (!m_db || !m_current) return 0;
  LONG c = static_cast<LONG>(m_current);
  if (!ok(m_db->CRSET(&c))) return 0;
  m_connection_cursor = m_container_cursor = 0;
  BYTE record[TOPO_OWNER_SIZE];
  if (ok(m_db->RECREAD(record)))
    for (int i = 0; i < OWNER_TEXTS; ++i)
      if (outs[i]) text_out(outs[i], record + TOPO_NAME * i);
  return 1;
}

int DB_OWNER::DELETE() {
  if (!m_db || !m_current) return 0;
  LONG c = static_cast<LONG>(m_current);
  m_current = 0;
  m_connection_cursor = m_container_cursor = 0;
  return ok(m_db->CRSET(&c)) && ok(m_db->DISDEL()) ? 1 : 0;
}

// The owner is made current for SETOR before the record is made current for CONNECT. A record that
// already has an owner is refused, so a change of owner needs DISOWN first.
int DB_OWNER::ADOPT(DWORD dba) {
  if (!m_db || !m_current || !dba) return 0;
  LONG c = static_cast<LONG>(m_current), d = static_cast<LONG>(dba);
  if (!ok(m_db->CRSET(&c)) || !ok(m_db->SETOR(SET_OBJECTSOF)) || !ok(m_db->CRSET(&d)) ||
      m_db->ISMEMBER(SET_OBJECTSOF) == 0)
    return 0;
  return ok(m_db->CONNECT(SET_OBJECTSOF)) ? 1 : 0;
}

int DB_OWNER::DISOWN(DWORD dba) {
  if (!m_db || !m_current || !dba) return 0;
  LONG c = static_cast<LONG>(m_current), d = static_cast<LONG>(dba);
  if (!ok(m_db->CRSET(&c)) || !ok(m_db->ISOWNER(SET_OBJECTSOF)) || !ok(m_db->SETOR(SET_OBJECTSOF)) ||
      !ok(m_db->CRSET(&d)) || !ok(m_db->ISMEMBER(SET_OBJECTSOF)) || !ok(m_db->SETMR(SET_OBJECTSOF)))
    return 0;
  // A cursor on a record outside the set would make the next step fail in FINDTYPE, so it is
  // cleared and the walk restarts: with A, B, C and the cursor on B, removing B makes WHICH_NEXT
  // answer A.
  if (d == static_cast<LONG>(m_container_cursor)) m_container_cursor = 0;
  if (d == static_cast<LONG>(m_connection_cursor)) m_connection_cursor = 0;
  return ok(m_db->DISCON(SET_OBJECTSOF)) ? 1 : 0;
}

// Owned containers and connections share one set, but each kind has its own cursor, so the two
// walks can be interleaved. At the end the cursor stays on the last find: WHICH_NEXT keeps
// answering 0, and WHICH_PREVIOUS gives the container before it.
DWORD DB_OWNER::GETOWNEDCONTAINER(WHICHONE which) {
  if (!m_db || !m_current) return 0;
  const DWORD found = m_utils->FINDTYPE(which, m_current, m_container_cursor, REC_CONTAINER, SET_OBJECTSOF);
  if (found) m_container_cursor = found;
  return found;
}

DWORD DB_OWNER::GETOWNEDCONNECTION(WHICHONE which) {
  if (!m_db || !m_current) return 0;
  const DWORD found = m_utils->FINDTYPE(which, m_current, m_connection_cursor, REC_CONNECTION, SET_OBJECTSOF);
  if (found) m_connection_cursor = found;
  return found;
}
