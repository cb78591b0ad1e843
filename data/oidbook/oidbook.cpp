// OIDBOOK's methods: the name and number walk over DBMIB, look-up by OID, steps through the tree
// links and the readers of the current record. Names become OIDs here on the poll road, before the
// request engine builds a request.
#include "oidbook.h"

#include <cctype>
#include <cstring>
#include <new>

#include "convert.h"

namespace {

// Resolves paths and dotted OIDs to database records through key look-ups, keeping the record's
// bytes in m_record and its database address in m_current. Both TRANSLATE forms go through walk();
// FIND and SET position the object directly. Each of them moves the library to a record, reads it
// with RECREAD and then takes its address with CRGET, and the readers decode m_record only while
// m_current is not 0. STRCONVERT turns dotted text into a native record and back, and the field
// helpers translate between that and the little-endian database field. The database must be open
// before any look-up.
constexpr int MAX_TOKEN = 79;
constexpr int MAX_CONVERT_TEXT = 254;   // text the converter holds whole
constexpr int MAX_THREE_ARG_PATH = 129;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 78 56 34 12
// reads as 0x12345678.
DWORD le32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}
WORD le16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
void put_le32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// The hyphen keeps "mib-2" one token, while dots and other characters separate tokens. The cast is
// needed because isalnum is undefined for negative values.
bool token_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

// The converter's OID kind is a native record {count, 47 sub-identifiers}; the database field is
// the same layout in little-endian.
void field_to_native(const BYTE* field, DWORD native[1 + MIB_OID_IDS]) {
  DWORD count = le32(field);
  // A larger count in the record would send a reader of native past its 47 entries.
  if (count > MIB_OID_IDS) count = MIB_OID_IDS;
  native[0] = count;
  for (int i = 0; i < MIB_OID_IDS; ++i) native[1 + i] = le32(field + 4 + 4 * i);
}
void native_to_field(const DWORD native[1 + MIB_OID_IDS], BYTE* field) {
  // The bound is inclusive because the count comes first: 48 values of 4 bytes fill the 192 bytes
  // of the field.
  for (int i = 0; i <= MIB_OID_IDS; ++i) put_le32(field + 4 * i, native[i]);
}

// Dotted text into a key of the OID field; false when the converter cannot hold the text.
bool text_to_oid_key(STRCONVERT& conv, const char* text, BYTE key[MIB_OID_BYTES]) {
  if (std::strlen(text) > MAX_CONVERT_TEXT) return false;
  // Zeroed so that entries the converter leaves alone enter the key as zeros and not as stack
  // contents.
  DWORD native[1 + MIB_OID_IDS] = {};
  conv.PUT(const_cast<char*>(text), STRCONVERT::TEXT);
  if (!conv.GET(native, STRCONVERT::OID)) return false;
  std::memset(key, 0, MIB_OID_BYTES);
  native_to_field(native, key);
  return true;
}

// No size is passed, so the caller must provide the room: 47 numbers of up to 10 digits with 46
// dots make 516 characters and a terminator.
void oid_field_to_text(STRCONVERT& conv, const BYTE* field, char* out) {
  DWORD native[1 + MIB_OID_IDS];
  field_to_native(field, native);
  conv.PUT(native, STRCONVERT::OID);
  conv.GET(out, STRCONVERT::TEXT);
}

}  // namespace

// If the allocation fails m_record stays null; the look-ups test for that, and the readers are
// held off by m_current being 0.
OIDBOOK::OIDBOOK(VISTADB* db) : m_db(db), m_current(0), m_record(new (std::nothrow) BYTE[MIB_RECORD_SIZE]()) {}

// The database is the caller's and is left open.
OIDBOOK::~OIDBOOK() { delete[] m_record; }

int OIDBOOK::TRANSLATE(char* path, char* oidOut) {
  if (!path || !oidOut) return 0;
  return walk(path, oidOut, nullptr);
}

int OIDBOOK::TRANSLATE(char* path, char* oidOut, char* namesOut) {
  if (!path || !oidOut || !namesOut) return 0;
  if (std::strlen(path) > MAX_THREE_ARG_PATH) {
    // An overlong path forgets the current record and empties both outputs, whereas a null
    // argument returns before anything changes.
    m_current = 0;
    oidOut[0] = namesOut[0] = '\0';
    return 0;
  }
  char copy[MAX_THREE_ARG_PATH + 1];
  // Copied before walk() empties the outputs, so in this form path may share a buffer with one of
  // them.
  std::strcpy(copy, path);
  return walk(copy, oidOut, namesOut);
}

// Resolves one token at a time, each relative to the record found before it. A token whose key is
// not found ends the walk with 0, and m_current stays on the record of the token before.
int OIDBOOK::walk(const char* path, char* oidOut, char* namesOut) {
  m_current = 0;
  oidOut[0] = '\0';
  if (namesOut) namesOut[0] = '\0';
  if (!m_db || !m_record) return 0;
  STRCONVERT* conv = new (std::nothrow) STRCONVERT;
  if (!conv) return 0;
  bool restarted = false;
  char restart_path[MAX_CONVERT_TEXT * 3];
  const char* p = path;
  bool first_token = true, first_is_name = false;
  int result = 0;
  // The prefix is dropped here and put back with the first number, so "1.3.6.1.2" and "1.2" walk
  // alike.
  if (std::strncmp(p, "1.3.6.", 6) == 0) p += 6;
  while (true) {
    while (*p && !std::isalnum(static_cast<unsigned char>(*p))) ++p;
    if (!*p) break;
    const char* start = p;
    while (token_char(*p)) ++p;
    const size_t len = static_cast<size_t>(p - start);
    const bool is_name = std::isalpha(static_cast<unsigned char>(*start));
    if (first_token) first_is_name = is_name;
    first_token = false;
    // Reset for each token so that every break below returns 0. Separators after the last token
    // leave the 1 of that token standing.
    result = 0;
    if (len > MAX_TOKEN || (is_name && len >= MIB_NAME_SIZE)) break;  // no key can match it
    int st;
    if (is_name && m_current == 0) {
      BYTE key[MIB_NAME_SIZE] = {};
      std::memcpy(key, start, len);
      st = m_db->KEYFRST(MIB_FIELD_NAME);
      if (st == 0) st = m_db->KEYFIND(MIB_FIELD_NAME, key);
    } else if (is_name) {
      // The key is the 64-byte name followed by the parent's address, so only a child of the
      // current record matches: "system.ifDescr" fails although ifDescr exists.
      BYTE key[MIB_NAME_SIZE + 4] = {};
      std::memcpy(key, start, len);
      put_le32(key + MIB_NAME_SIZE, static_cast<DWORD>(m_current));
      st = m_db->RECFRST(MIB_RECORD_TYPE);
      if (st == 0) st = m_db->KEYFIND(MIB_FIELD_NAMEPARENT, key);
    } else {
      const size_t have = std::strlen(oidOut);
      // The 7 covers the longer joint, six characters of "1.3.6." and the terminator.
      if (have + len + 7 > MAX_CONVERT_TEXT) break;
      std::strcat(oidOut, have == 0 ? "1.3.6." : ".");
      std::strncat(oidOut, start, len);
      BYTE key[MIB_OID_BYTES];
      if (!text_to_oid_key(*conv, oidOut, key)) break;
      st = m_db->RECFRST(MIB_RECORD_TYPE);
      if (st == 0) st = m_db->KEYFIND(MIB_FIELD_OID, key);
    }
    if (st == 0) st = m_db->RECREAD(m_record);
    if (st == 0) st = m_db->CRGET(&m_current);
    if (st != 0) break;
    // The record's own OID replaces the text, which lets numbers follow a name: "mib-2" gives
    // 1.3.6.1.2.1, and ".1" then makes 1.3.6.1.2.1.1.
    oid_field_to_text(*conv, m_record, oidOut);
    result = 1;
    if (namesOut) {
      if (namesOut[0]) std::strcat(namesOut, ".");
      std::strncat(namesOut, reinterpret_cast<const char*>(m_record + MIB_NAME_OFFSET), MIB_NAME_SIZE - 1);
      // Only a path that ends right at its last token is walked again; "sysDescr." stops on the
      // dot and yields that single name.
      if (first_is_name && !restarted && *p == '\0') {
        // The name was found: walk again over its OID, for the names of every record above it.
        restarted = true;
        // Copied because oidOut is emptied and rebuilt while p reads the path. The second walk
        // must find a record at every level, or the result is 0.
        std::strcpy(restart_path, oidOut);
        p = restart_path;
        m_current = 0;
        oidOut[0] = namesOut[0] = '\0';
        first_token = true;
        if (std::strncmp(p, "1.3.6.", 6) == 0) p += 6;
      }
    }
  }
  delete conv;
  return result;
}

int OIDBOOK::FIND(char* oidText) {
  m_current = 0;
  if (!m_db || !m_record || !oidText) return 0;
  STRCONVERT* conv = new (std::nothrow) STRCONVERT;
  if (!conv) return 0;
  BYTE key[MIB_OID_BYTES];
  // The -1 stands for text that cannot be converted and skips the database calls. The text must be
  // a full OID, as no prefix is added here.
  int st = text_to_oid_key(*conv, oidText, key) ? m_db->RECFRST(MIB_RECORD_TYPE) : -1;
  delete conv;
  if (st == 0) st = m_db->KEYFIND(MIB_FIELD_OID, key);
  if (st == 0) st = m_db->RECREAD(m_record);
  if (st == 0) st = m_db->CRGET(&m_current);
  if (st != 0) m_current = 0;
  return st == 0;
}

int OIDBOOK::SET(DWORD dba, WHICHRECORD which) {
  // Address 0 leaves the current record alone; any other address that cannot be read leaves none.
  if (dba == 0 || !m_db || !m_record) return 0;
  m_current = 0;
  LONG at = static_cast<LONG>(dba);
  int st = m_db->CRSET(&at);
  if (st == 0) st = m_db->RECREAD(m_record);
  if (st == 0) st = m_db->CRGET(&m_current);
  if (st != 0) {
    m_current = 0;
    return 0;
  }
  if (which == RECORD) return 1;
  if (which < PARENT || which > NEXT) return 0;
  // PARENT (1) is read at offset 256 and NEXT (4) at 268. A link of 0 means no such neighbour, and
  // the record at dba stays current.
  LONG link = static_cast<LONG>(le32(m_record + MIB_LINK_OFFSET + 4 * (which - 1)));
  if (link == 0) return 0;
  // RECREAD overwrites m_record, so the bytes are kept for the case that the link cannot be
  // followed.
  BYTE saved[MIB_RECORD_SIZE];
  std::memcpy(saved, m_record, MIB_RECORD_SIZE);
  const LONG here = m_current;
  st = m_db->CRSET(&link);
  if (st == 0) st = m_db->RECREAD(m_record);
  if (st == 0) st = m_db->CRGET(&m_current);
  if (st != 0) {
    // The record at dba stays current, in the library too.
    std::memcpy(m_record, saved, MIB_RECORD_SIZE);
    m_current = here;
    LONG back = here;
    m_db->CRSET(&back);
    return 0;
  }
  return 1;
}

DWORD OIDBOOK::GET() { return static_cast<DWORD>(m_current); }

// out needs 64 bytes: 63 are copied and the last is set to zero, so a name that fills its field is
// still terminated.
int OIDBOOK::GETNAME(char* out) {
  if (!m_current || !out) return 0;
  std::memcpy(out, m_record + MIB_NAME_OFFSET, MIB_NAME_SIZE - 1);
  out[MIB_NAME_SIZE - 1] = '\0';
  return 1;
}

int OIDBOOK::GETOID(char* out) {
  if (!m_current || !out) return 0;
  STRCONVERT* conv = new (std::nothrow) STRCONVERT;
  if (!conv) return 0;
  oid_field_to_text(*conv, m_record, out);
  delete conv;
  return 1;
}

int OIDBOOK::GETTYPE(MIB_DATA_TYPES& type) {
  if (!m_current) return 0;
  type = static_cast<MIB_DATA_TYPES>(le16(m_record + MIB_TYPE_OFFSET));
  return 1;
}

int OIDBOOK::GETFLAGS(MIB_INT_FLAGS& flags) {
  if (!m_current) return 0;
  flags = static_cast<MIB_INT_FLAGS>(le16(m_record + MIB_FLAGS_OFFSET));
  return 1;
}

unsigned OIDBOOK::GETDESCRIPTIONLENGTH() { return m_current ? le16(m_record + MIB_DESCLENGTH_OFFSET) : 0; }

int OIDBOOK::GETDESCRIPTION(char* buffer, unsigned size) {
  if (!m_current || !buffer || size == 0) return 0;
  // Zeroing the whole buffer terminates the text wherever the copying stops.
  std::memset(buffer, 0, size);
  unsigned room = size - 1;
  BYTE key[MIB_OID_BYTES];
  std::memcpy(key, m_record, MIB_OID_BYTES);
  // The library may have moved since m_record was read, so the record is found again by its OID
  // before it becomes the owner of the description set.
  int st = m_db->RECFRST(MIB_RECORD_TYPE);
  if (st == 0) st = m_db->KEYFIND(MIB_FIELD_OID, key);
  if (st == 0) st = m_db->SETOR(MIB_DESCRIPTION_SET);
  if (st == 0) st = m_db->FINDFM(MIB_DESCRIPTION_SET);
  if (st != 0) return 0;
  int result = 0;
  char* at = buffer;
  while (st == 0 && room > 0) {
    // A whole piece is read even when less room is left, hence the local buffer. With size 100 the
    // room is 99: 65 bytes, then 34.
    BYTE piece[MIB_DESCRIPTION_PIECE];
    if (m_db->RECREAD(piece) != 0) break;
    const unsigned n = room < MIB_DESCRIPTION_PIECE ? room : MIB_DESCRIPTION_PIECE;
    std::memcpy(at, piece, n);
    at += n;
    room -= n;
    // A status other than 0, as after the last member, ends the loop. The library then stands on a
    // piece, while m_current and m_record still describe the MIB record.
    st = m_db->FINDNM(MIB_DESCRIPTION_SET);
    result = 1;
  }
  return result;
}

// Library start: a library without a local heap refuses to load.
int LibMain(HINSTANCE, WORD, WORD heap, LPSTR) { return heap != 0; }
int WEP(int) { return 1; }
