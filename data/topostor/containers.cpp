// Containers of the model database: one current container with cursors over its parents, children,
// connections and connection displays, its display record, and the typed record that makes it a
// device, board or port.
#include <cstring>

#include "records.h"
#include "topostor.h"

using namespace topostor;

namespace {

// The display record's layout: 64 bytes of icon name, 64 of caption, then x and y as 16-bit values
// at 128 and 130.
constexpr int DISPLAY_ICON = 0, DISPLAY_CAPTION = 64, DISPLAY_POS = 128;

}  // namespace

DB_CONTAINER::DB_CONTAINER(VISTADB* db)
    : m_db(db), m_status(0), m_current(0), m_parent_cursor(0), m_child_cursor(0), m_display_cursor(0),
      m_link_cursor(0), m_container{}, m_display{}, m_utils(new DB_MODELUTILS(db)) {}

DB_CONTAINER::~DB_CONTAINER() { delete m_utils; }

// The object keeps only the container's address, while other calls and other objects on the same
// database move its current record. This puts the container back as the current record before a
// method works from it.
bool DB_CONTAINER::current_set() {
  if (!m_db || !m_current) return false;
  LONG c = static_cast<LONG>(m_current);
  return ok(m_db->CRSET(&c));
}

// The record goes to a local buffer first, so a failed read leaves the former container and its
// cursors in place. SET(0) is the way to drop the current container, and it answers 0 as a failure
// does.
int DB_CONTAINER::SET(DWORD dba) {
  if (!m_db) return 0;
  if (!dba) {
    m_current = 0;
    return 0;
  }
  BYTE record[TOPO_CONTAINER_SIZE];
  if (!ok(read_typed(*m_db, dba, REC_CONTAINER, record))) return 0;
  std::memcpy(m_container, record, sizeof record);
  m_current = dba;
  m_parent_cursor = m_child_cursor = m_display_cursor = m_link_cursor = 0;
  return 1;
}

int DB_CONTAINER::FIND(const char* name) {
  BYTE key[TOPO_NAME];
  if (!m_db || !text_field(key, name) || !ok(m_db->KEYFIND(FLD_CONTAINERNAME, key))) return 0;
  LONG found = 0;
  if (!ok(m_db->CRGET(&found))) return 0;
  return SET(static_cast<DWORD>(found));
}

DWORD DB_CONTAINER::GETID() { return m_current; }

int DB_CONTAINER::GETNAME(char* out) {
  if (!out) return 0;
  out[0] = 0;
  if (!m_db || !m_current) return 0;
  text_out(out, m_container);
  return 1;
}

DWORD DB_CONTAINER::CREATE(const char* name) {
  BYTE record[TOPO_CONTAINER_SIZE] = {};
  if (!m_db || !text_field(record, name)) return 0;
  std::memcpy(m_container, record, sizeof record);
  if (!ok(m_db->FILLNEW(REC_CONTAINER, m_container))) return 0;
  LONG made = 0;
  return ok(m_db->CRGET(&made)) ? static_cast<DWORD>(made) : 0;
}

// The members of the container's three sets go first, then the container itself. Deleting an
// intersect cuts the link only; the parent or child at its other end stays.
int DB_CONTAINER::DELETE() {
  return as_one(m_db, m_status, [&]() -> int {
    if (!current_set()) return 0;
    const int sets[3] = {SET_CONTAINEROF, SET_CONTAINERPARENTOF, SET_CONTAINERCHILDOF};
    bool owner = true;
    for (int set : sets) owner = ok(m_db->SETOR(set)) && owner;
    if (owner)
      for (int set : sets)
        while (m_db->FINDNM(set) == 0) m_db->DISDEL();
    LONG c = static_cast<LONG>(m_current);
    m_current = 0;
    m_parent_cursor = m_child_cursor = m_display_cursor = m_link_cursor = 0;
    if (!ok(m_db->CRSET(&c))) return 0;
    return ok(m_db->DISDEL()) ? 1 : 0;
  });
}

// Answers 2, 3 or 4 for the first device, board or port record among the members, 1 for a plain
// container and 0 when there is no container to look at. GETDEVICEDATA relies on the 2.
int DB_CONTAINER::WHATISIT() {
  int type = 0;
  if (!current_set() || !ok(m_db->CRTYPE(&type)) || type != REC_CONTAINER) return 0;
  if (!ok(m_db->SETOR(SET_CONTAINEROF))) return 0;
  for (int s = m_db->FINDFM(SET_CONTAINEROF); s == 0; s = m_db->FINDNM(SET_CONTAINEROF)) {
    if (m_db->CRTYPE(&type) != 0) break;
    if (type == REC_DEVICE) return 2;
    if (type == REC_BOARD) return 3;
    if (type == REC_PORT) return 4;
  }
  return 1;
}

int DB_CONTAINER::CANDISPLAY() {
  if (!m_db || !m_current) return 0;
  return m_utils->FINDTYPE(WHICH_FIRST, m_current, 0, REC_CONTAINERDISPLAY, SET_CONTAINEROF) ? 1 : 0;
}

// The container is a member of this set, so SETMR first makes its own occurrence of the set
// current, and only then does FINDCO lead to the right owner.
DWORD DB_CONTAINER::GETOWNERID() {
  LONG owner = 0;
  if (!current_set() || !ok(m_db->ISMEMBER(SET_OBJECTSOF)) || !ok(m_db->SETMR(SET_OBJECTSOF)) ||
      !ok(m_db->FINDCO(SET_OBJECTSOF)) || !ok(m_db->CRGET(&owner)))
    return 0;
  return static_cast<DWORD>(owner);
}

// Parents and children are linked through intersect records, each a member of two sets. The walk
// runs over the set the current container owns, then crosses from the intersect to the owner of
// the other set: for GETCHILDID that owner is the child. The cursor holds the address of the
// intersect, not of the container returned.
DWORD DB_CONTAINER::walk_intersect(WHICHONE which, int walked, int other, DWORD& cursor) {
  if (!current_set() || !ok(m_db->ISOWNER(walked)) || !ok(m_db->SETOR(walked))) return 0;
  LONG c = static_cast<LONG>(cursor);
  bool placed = false;
  switch (which) {
    case WHICH_CURRENT:
      if (cursor) {
        placed = ok(m_db->CRSET(&c)) && ok(m_db->ISMEMBER(walked));
        break;
      }
      [[fallthrough]];
    case WHICH_FIRST: placed = ok(m_db->FINDFM(walked)); break;
    case WHICH_LAST: placed = ok(m_db->FINDLM(walked)); break;
    case WHICH_NEXT:
    case WHICH_PREVIOUS: {
      const bool next = which == WHICH_NEXT;
      // The stored intersect is made current again together with its set, because calls made since
      // the last step may have moved both. With no cursor, next starts at the first member and
      // previous at the last.
      if (cursor)
        placed = ok(m_db->CRSET(&c)) && ok(m_db->ISMEMBER(walked)) && ok(m_db->SETMR(walked)) &&
                 ok(next ? m_db->FINDNM(walked) : m_db->FINDPM(walked));
      else
        placed = ok(next ? m_db->FINDFM(walked) : m_db->FINDLM(walked));
      break;
    }
    default: m_status = -1; return 0;
  }
  LONG intersect = 0, far_end = 0;
  if (!placed || !ok(m_db->CRGET(&intersect)) || !ok(m_db->ISMEMBER(walked)) || !ok(m_db->SETMR(walked)) ||
      !ok(m_db->ISMEMBER(other)) || !ok(m_db->SETMR(other)) || !ok(m_db->FINDCO(other)) ||
      !ok(m_db->CRGET(&far_end)))
    return 0;
  // The cursor moves only when the far container was reached. A step past the last member answers
  // 0 and leaves it there, so repeating that step answers 0 again.
  cursor = static_cast<DWORD>(intersect);
  return static_cast<DWORD>(far_end);
}

DWORD DB_CONTAINER::GETPARENTID(WHICHONE which) {
  return walk_intersect(which, SET_CONTAINERPARENTOF, SET_CONTAINERCHILDOF, m_parent_cursor);
}

DWORD DB_CONTAINER::GETCHILDID(WHICHONE which) {
  return walk_intersect(which, SET_CONTAINERCHILDOF, SET_CONTAINERPARENTOF, m_child_cursor);
}

DWORD DB_CONTAINER::GETCONNECTIONID(WHICHONE which) {
  if (!m_db || !m_current) return 0;
  DWORD link = m_link_cursor;
  if (which != WHICH_CURRENT || !link)
    link = m_utils->FINDTYPE(which == WHICH_CURRENT ? WHICH_FIRST : which, m_current, m_link_cursor,
                             REC_CONNECTIONINTERSECT, SET_CONTAINEROF);
  if (!link) return 0;
  LONG l = static_cast<LONG>(link), connection = 0;
  if (!ok(m_db->CRSET(&l)) || !ok(m_db->SETMR(SET_CONNECTIONOF)) || !ok(m_db->FINDCO(SET_CONNECTIONOF)) ||
      !ok(m_db->CRGET(&connection)))
    return 0;
  m_link_cursor = link;
  return static_cast<DWORD>(connection);
}

int DB_CONTAINER::GETCONNDISPLAYINFO(WHICHONE which, DWORD& rgb, int& x1, int& y1, int& x2, int& y2, int& x3,
                                     int& y3, int& x4, int& y4) {
  if (!m_db || !m_current) return 0;
  const DWORD d = m_utils->FINDTYPE(which, m_current, m_display_cursor, REC_CONNECTIONDISPLAY, SET_CONTAINEROF);
  BYTE record[TOPO_CONNDISPLAY_SIZE];
  LONG l = static_cast<LONG>(d);
  if (!d || !ok(m_db->CRSET(&l)) || !ok(m_db->RECREAD(record))) return 0;
  m_display_cursor = d;
  rgb = get_field(record, 4);
  int* points[8] = {&x1, &y1, &x2, &y2, &x3, &y3, &x4, &y4};
  // The eight coordinates follow the 4-byte colour, from x1 at offset 4 to y4 at 18. The cast
  // restores the sign, so 0xFFFF reads as -1.
  for (int i = 0; i < 8; ++i) *points[i] = static_cast<int16_t>(get_field(record + 4 + 2 * i, 2));
  return 1;
}

// Both owners must be set before the intersect is connected, since CONNECT ties the current record
// to the current owner of the set: the parent owns one set, the child the other.
int DB_CONTAINER::ADOPTCONTAINER(DWORD child) {
  return as_one(m_db, m_status, [&]() -> int {
    if (!current_set() || !ok(m_db->SETOR(SET_CONTAINERCHILDOF)) || !child) return 0;
    LONG c = static_cast<LONG>(child);
    BYTE junk = 0;
    if (!ok(m_db->CRSET(&c)) || !ok(m_db->SETOR(SET_CONTAINERPARENTOF)) ||
        !ok(m_db->FILLNEW(REC_CONTAINERINTERSECT, &junk)))
      return 0;
    if (ok(m_db->CONNECT(SET_CONTAINERPARENTOF)) && ok(m_db->CONNECT(SET_CONTAINERCHILDOF))) return 1;
    // A half-connected intersect is deleted, and the status of the failed CONNECT, not of the
    // delete, is what remains.
    const int16_t failed = m_status;
    m_db->DISDEL();
    m_status = failed;
    return 0;
  });
}

int DB_CONTAINER::DISOWNCONTAINER(DWORD child) {
  if (!current_set() || !ok(m_db->SETOR(SET_CONTAINERCHILDOF))) return 0;
  while (m_db->FINDNM(SET_CONTAINERCHILDOF) == 0) {
    LONG intersect = 0, owner = 0;
    if (!ok(m_db->CRGET(&intersect)) || !ok(m_db->FINDCO(SET_CONTAINERPARENTOF)) || !ok(m_db->CRGET(&owner))) return 0;
    if (static_cast<DWORD>(owner) != child) continue;
    // FINDCO left the child as the current record; without this line DISDEL would act on the child
    // itself instead of the link.
    if (!ok(m_db->CRSET(&intersect))) return 0;
    // A cursor on the deleted intersect would lead nowhere; once cleared, the next walk starts
    // anew.
    if (intersect == static_cast<LONG>(m_child_cursor)) m_child_cursor = 0;
    return ok(m_db->DISDEL()) ? 1 : 0;
  }
  return 0;
}

int DB_CONTAINER::write_display(int offset, const void* value, int size) {
  return as_one(m_db, m_status, [&]() -> int {
    if (!current_set() || !ok(m_db->SETOR(SET_CONTAINEROF))) return 0;
    const DWORD found = m_utils->FINDTYPE(WHICH_FIRST, m_current, 0, REC_CONTAINERDISPLAY, SET_CONTAINEROF);
    LONG f = static_cast<LONG>(found);
    if (found) {
      if (!ok(m_db->CRSET(&f)) || !ok(m_db->RECREAD(m_display))) return 0;
    } else {
      // m_display may still hold another container's record, whose caption or icon must not reach
      // the new one.
      std::memset(m_display, 0, sizeof m_display);
    }
    std::memcpy(m_display + offset, value, size);
    if (found) return ok(m_db->RECWRITE(m_display)) ? 1 : 0;
    // The search may have moved the current record, so the container is made the owner again
    // before the new record is connected.
    if (!current_set() || !ok(m_db->SETOR(SET_CONTAINEROF)) || !ok(m_db->FILLNEW(REC_CONTAINERDISPLAY, m_display)))
      return 0;
    if (ok(m_db->CONNECT(SET_CONTAINEROF))) return 1;
    const int16_t failed = m_status;
    m_db->DISDEL();
    m_status = failed;
    return 0;
  });
}

int DB_CONTAINER::read_display(int offset, void* out, int size) {
  if (!m_db || !m_current) return 0;
  const DWORD found = m_utils->FINDTYPE(WHICH_FIRST, m_current, 0, REC_CONTAINERDISPLAY, SET_CONTAINEROF);
  LONG f = static_cast<LONG>(found);
  if (!found || !ok(m_db->CRSET(&f)) || !ok(m_db->RECREAD(m_display))) return 0;
  std::memcpy(out, m_display + offset, size);
  return 1;
}

int DB_CONTAINER::SETICONNAME(const char* text) {
  BYTE field[TOPO_NAME];
  cut_text_field(field, text);
  return write_display(DISPLAY_ICON, field, TOPO_NAME);
}

int DB_CONTAINER::SETCAPTION(const char* text) {
  BYTE field[TOPO_NAME];
  cut_text_field(field, text);
  return write_display(DISPLAY_CAPTION, field, TOPO_NAME);
}

// Each coordinate keeps its low 16 bits, and GETPOSXY reads them back with their sign: -5 is
// stored as 0xFFFB and returned as -5.
int DB_CONTAINER::SETPOSXY(int x, int y) {
  BYTE pos[4];
  put_field(pos, static_cast<WORD>(x), 2);
  put_field(pos + 2, static_cast<WORD>(y), 2);
  return write_display(DISPLAY_POS, pos, 4);
}

int DB_CONTAINER::GETICONNAME(char* out) {
  if (!out) return 0;
  out[0] = 0;
  BYTE field[TOPO_NAME];
  if (!read_display(DISPLAY_ICON, field, TOPO_NAME)) return 0;
  text_out(out, field);
  return 1;
}

int DB_CONTAINER::GETCAPTION(char* out) {
  if (!out) return 0;
  out[0] = 0;
  BYTE field[TOPO_NAME];
  if (!read_display(DISPLAY_CAPTION, field, TOPO_NAME)) return 0;
  text_out(out, field);
  return 1;
}

int DB_CONTAINER::GETPOSXY(int& x, int& y) {
  x = y = 0;
  BYTE pos[4];
  if (!read_display(DISPLAY_POS, pos, 4)) return 0;
  x = static_cast<int16_t>(get_field(pos, 2));
  y = static_cast<int16_t>(get_field(pos + 2, 2));
  return 1;
}

DWORD DB_CONTAINER::typed_member(int record_type) {
  if (!m_db || !m_current) return 0;
  return m_utils->FINDTYPE(WHICH_FIRST, m_current, 0, record_type, SET_CONTAINEROF);
}

DWORD DB_CONTAINER::create_typed(const char* name, int record_type, const BYTE* record) {
  return as_one(m_db, m_status, [&]() -> DWORD {
    const DWORD made = DB_CONTAINER::CREATE(name);
    if (!made) return 0;
    LONG c = static_cast<LONG>(made);
    bool filled = false;
    // The filled flag tells the clean-up below whether the typed record exists; if it does not,
    // the current record may be the container and must not be taken for the typed one.
    if (ok(m_db->CRSET(&c)) && ok(m_db->SETOR(SET_CONTAINEROF)) && (filled = ok(m_db->FILLNEW(record_type, const_cast<BYTE*>(record)))) &&
        ok(m_db->CONNECT(SET_CONTAINEROF)))
      return made;
    // Nothing of a failed creation stays: the typed record, then the container.
    const int16_t failed = m_status;
    if (filled) m_db->DISDEL();
    if (m_db->CRSET(&c) == 0) m_db->DISDEL();
    m_status = failed;
    return 0;
  });
}

// A container without the typed record is no failure; it is then deleted as a plain one. The
// qualified call goes to the container's own DELETE whatever the class of the object.
int DB_CONTAINER::delete_typed(int record_type) {
  return as_one(m_db, m_status, [&]() -> int {
    if (!m_db || !m_current) return 0;
    if (const DWORD typed = typed_member(record_type)) {
      LONG t = static_cast<LONG>(typed);
      if (!ok(m_db->CRSET(&t)) || !ok(m_db->DISDEL())) return 0;
    }
    return DB_CONTAINER::DELETE();
  });
}
