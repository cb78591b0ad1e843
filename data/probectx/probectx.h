// PROBECTX: a probe context describes one SNMP get or get-next request in the caller's terms
// (attributes with types and sizes, client names for instances of them), builds the inline
// short-form template and the instance bytes for SNMPIF, keeps the reply and answers each client
// name's value. The discovery program builds one per probe.
#pragma once

#include <windows.h>

#include "corekit.h"

inline constexpr int16_t PROBECTX_ANY_TYPE = 11;      // SNMPIF_TYPE "any type"
inline constexpr int PROBECTX_FIELD = 254;            // a type-11 field of the result record
inline constexpr int PROBECTX_FIELD_VALUE = 250;      // of which the value may take this much
inline constexpr int PROBECTX_TOKEN = 4;              // GETTOKEN's buffer: 3 characters and a terminator
inline constexpr int PROBECTX_MAX_INSTANCE = 128;     // instance values of a name: an OID's sub-identifiers at most

// Instance values given with an attribute (kept, read by no operation).
struct INSTNODE {
  int16_t* values;
  int16_t count;
  int16_t* second;
};

// Instance values of a client name: the last sub-identifiers of its OID.
struct STRNODE {
  int16_t* values;
  int16_t count;
};

class WIN_EXPORT WINSTNODE : public INSTNODE {
 public:
  WINSTNODE(int count, const int16_t* values, const int16_t* second);
  ~WINSTNODE();
  WINSTNODE(const WINSTNODE&) = delete;
  WINSTNODE& operator=(const WINSTNODE&) = delete;
};

class WIN_EXPORT WSTRNODE : public STRNODE {
 public:
  WSTRNODE(int count, const int16_t* values);
  ~WSTRNODE();
  WSTRNODE(const WSTRNODE&) = delete;
  WSTRNODE& operator=(const WSTRNODE&) = delete;
};

// GETDATA's answer: the value in the reply copy, its type and length.
struct DATA_TYPE {
  const BYTE* value;
  int16_t type;
  int16_t length;
};

struct ContextNode;

class WIN_EXPORT COMMCONTEXT {
 public:
  COMMCONTEXT();
  ~COMMCONTEXT();
  COMMCONTEXT(const COMMCONTEXT&) = delete;
  COMMCONTEXT& operator=(const COMMCONTEXT&) = delete;

  void SETTOP(const char* enterprise);
  void ADDATTRIBUTE(const char* name, int type, int size, const INSTNODE* instances);
  void REGISTERCATTRNAME(const char* client_name, const char* attr_name, const STRNODE* instance);
  const int16_t* GETATTRINTARRAY();
  const char* GETPATCHARRAY();
  void SETRECEIVEDATA(const BYTE* reply);
  int GETDATA(const char* client_name, DATA_TYPE* out);
  void CLEARLABELS();
  int REPLACEPATCH(const char* client_name, int index, int value);
  int REPLACEPATCH(const char* client_name, const STRNODE* instance);

  // Fields, in the order of the original class.
  char* m_enterprise;
  BYTE* m_reply;
  GLIST* m_attributes;
  char* m_patch;
  int16_t m_patch_count;
  int16_t* m_template;
  int16_t m_template_length;
  int16_t m_data_received;

 private:
  void build_patch();
  void free_arrays();
};

extern "C" {
// The next token of a dotted text (a new text of at most 3 characters, freed with free), or null.
WIN_EXPORT char* GETTOKEN(char** cursor);
WIN_EXPORT int16_t SIZEOFATTRIBUTE(const char* dotted);
// A new array of n numbers (freed with free), or null.
WIN_EXPORT int16_t* ATTRIBUTEID(const char* dotted, int n);
}
