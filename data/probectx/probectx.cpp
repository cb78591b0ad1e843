// PROBECTX: the probe context of the discovery program. Attributes and the client names given to
// their instances become an inline short-form template and a patch array for SNMPIF_GET or
// SNMPIF_GETNEXT; the reply's result record is kept and read back by client name.
#include "probectx.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "netbytes.h"

// One registered client name of an attribute.
struct ClientNameNode : GNODE {
  char* name = nullptr;
  int16_t* positions = nullptr;  // one patch position per instance value, null until first built
  int16_t count = 0;             // K, instance values
  int16_t value_length = 0;
  int16_t value_offset = -1;  // in the reply copy; -1 until a reply fixed it
  STRNODE* instance = nullptr;
};

// One attribute; its names are a list of its own.
struct ContextNode : GNODE {
  GLIST names;
  INSTNODE* instance = nullptr;
  char* name = nullptr;
  int16_t type = 0;
  int16_t size = 0;
};

namespace {

template <typename Node>
Node* node_of(GNODE* n) {
  return static_cast<Node*>(n);
}

// Calls f for every node of a list, in order; f may unlink the node it is given.
template <typename Node, typename F>
void each(GLIST& list, F f) {
  for (GNODE* n = list.GET_HEAD(); n && n->next();) {
    GNODE* next = n->next();
    f(node_of<Node>(n));
    n = next;
  }
}

int16_t* copy_values(const int16_t* values, int count) {
  if (count <= 0 || !values) return nullptr;
  auto* out = static_cast<int16_t*>(std::malloc(sizeof(int16_t) * static_cast<size_t>(count)));
  if (out) std::memcpy(out, values, sizeof(int16_t) * static_cast<size_t>(count));
  return out;
}

// Instance values a name can take: none, or 0 to PROBECTX_MAX_INSTANCE values that are there. A
// count outside that would size the template and the patch array wrongly.
bool usable(const STRNODE* s) {
  return !s || (s->count >= 0 && s->count <= PROBECTX_MAX_INSTANCE && (s->count == 0 || s->values));
}

STRNODE* copy_strnode(const STRNODE* s) {
  if (!s) return nullptr;
  auto* out = new STRNODE{copy_values(s->values, s->count), s->count};
  if (out->count > 0 && !out->values) out->count = 0;
  return out;
}

void free_strnode(STRNODE* s) {
  if (!s) return;
  std::free(s->values);
  delete s;
}

void free_name(ClientNameNode* n) {
  n->REM();
  std::free(n->name);
  std::free(n->positions);
  free_strnode(n->instance);
  delete n;
}

char* copy_text(const char* text) { return text ? strdup(text) : nullptr; }

// The user errors of the context: no caption, OK and Cancel, the answer unused.
void complain(const char* text) { MessageBox(0, text, nullptr, MB_OKCANCEL); }

}  // namespace

// ---- Dotted texts ----------------------------------------------------------------------------------

extern "C" {

char* GETTOKEN(char** cursor) {
  if (!cursor || !*cursor) return nullptr;
  auto* token = static_cast<char*>(std::calloc(PROBECTX_TOKEN, 1));
  if (!token) return nullptr;
  int length = 0;
  for (;;) {
    const char c = **cursor;
    if (c == '.' || c == ' ' || c == 0) {
      if (c == '.') ++*cursor;
      if (length > 0) return token;
      break;
    }
    if (length == PROBECTX_TOKEN - 1) break;  // a fourth character that is no separator
    token[length++] = c;
    ++*cursor;
  }
  std::free(token);
  return nullptr;
}

int16_t SIZEOFATTRIBUTE(const char* dotted) {
  if (!dotted) return 0;
  char* cursor = const_cast<char*>(dotted);
  int16_t n = 0;
  while (char* token = GETTOKEN(&cursor)) {
    std::free(token);
    ++n;
  }
  return n;
}

int16_t* ATTRIBUTEID(const char* dotted, int n) {
  if (n <= 0 || !dotted) return nullptr;
  auto* ids = static_cast<int16_t*>(std::malloc(sizeof(int16_t) * static_cast<size_t>(n)));
  if (!ids) return nullptr;
  char* cursor = const_cast<char*>(dotted);
  int i = 0;
  while (char* token = GETTOKEN(&cursor)) {
    if (i == n) {
      std::free(token);
      OutputDebugString("Error::AttributeID - Number of tokens exceed size!\n\r");
      std::free(ids);
      return nullptr;
    }
    ids[i++] = static_cast<int16_t>(std::strtol(token, nullptr, 10));
    std::free(token);
  }
  return ids;
}

}  // extern "C"

// ---- Instance records ------------------------------------------------------------------------------

// A count that is negative or does not fit gives no values (the context then refuses the record).
WINSTNODE::WINSTNODE(int count, const int16_t* v, const int16_t* s) : INSTNODE{} {
  this->count = static_cast<int16_t>(std::clamp(count, 0, 0x7fff));
  values = copy_values(v, count);
  second = copy_values(s, count);
}

WINSTNODE::~WINSTNODE() {
  std::free(values);
  std::free(second);
}

WSTRNODE::WSTRNODE(int count, const int16_t* v) : STRNODE{} {
  this->count = static_cast<int16_t>(std::clamp(count, 0, 0x7fff));
  values = copy_values(v, count);
}

WSTRNODE::~WSTRNODE() { std::free(values); }

// ---- The context -----------------------------------------------------------------------------------

COMMCONTEXT::COMMCONTEXT()
    : m_enterprise(nullptr), m_reply(nullptr), m_attributes(new GLIST), m_patch(nullptr), m_patch_count(0),
      m_template(nullptr), m_template_length(0), m_data_received(0) {}

COMMCONTEXT::~COMMCONTEXT() {
  CLEARLABELS();
  each<ContextNode>(*m_attributes, [](ContextNode* a) {
    a->REM();
    if (a->instance) {
      std::free(a->instance->values);
      std::free(a->instance->second);
      delete a->instance;
    }
    std::free(a->name);
    delete a;
  });
  delete m_attributes;
  std::free(m_enterprise);
  std::free(m_reply);
}

void COMMCONTEXT::SETTOP(const char* enterprise) {
  std::free(m_enterprise);
  m_enterprise = copy_text(enterprise ? enterprise : " ");
}

void COMMCONTEXT::ADDATTRIBUTE(const char* name, int type, int size, const INSTNODE* instances) {
  if (!name) return;
  auto* a = new ContextNode;
  a->name = copy_text(name);
  a->type = static_cast<int16_t>(type);
  a->size = static_cast<int16_t>(size);
  if (instances)
    a->instance = new INSTNODE{copy_values(instances->values, instances->count), std::max<int16_t>(instances->count, 0),
                               copy_values(instances->second, instances->count)};
  a->ADD(m_attributes->LAST());
}

namespace {

// The attribute holding a client name, and the name's node.
std::pair<ContextNode*, ClientNameNode*> find_name(GLIST& attributes, const char* client_name) {
  std::pair<ContextNode*, ClientNameNode*> found{nullptr, nullptr};
  if (!client_name) return found;
  each<ContextNode>(attributes, [&](ContextNode* a) {
    if (found.second) return;
    each<ClientNameNode>(a->names, [&](ClientNameNode* n) {
      if (!found.second && std::strcmp(n->name, client_name) == 0) found = {a, n};
    });
  });
  return found;
}

}  // namespace

void COMMCONTEXT::REGISTERCATTRNAME(const char* client_name, const char* attr_name, const STRNODE* instance) {
  if (!client_name || !attr_name) return;
  if (find_name(*m_attributes, client_name).second) {
    complain("CommContext::RegisterCAttrName - Error: Name already Exists.");
    return;
  }
  ContextNode* attribute = nullptr;
  each<ContextNode>(*m_attributes, [&](ContextNode* a) {
    if (!attribute && std::strcmp(a->name, attr_name) == 0) attribute = a;
  });
  if (!attribute) {
    complain("CommContext::RegisterCAttrName - Error: attr_name does'nt exist.");
    return;
  }
  if (!usable(instance)) {
    OutputDebugString("Error::RegisterCAttrName - Instance count out of range!\n\r");
    return;
  }
  auto* n = new ClientNameNode;
  n->name = copy_text(client_name);
  n->instance = copy_strnode(instance);
  n->count = n->instance ? n->instance->count : 0;
  n->value_length = attribute->size;
  n->ADD(attribute->names.LAST());
}

void COMMCONTEXT::build_patch() {
  std::free(m_patch);
  m_patch = nullptr;
  m_patch_count = 0;
  // Positions are 16-bit: a context with more instance values than that gets no patch array.
  int total = 0;
  each<ContextNode>(*m_attributes, [&](ContextNode* a) {
    each<ClientNameNode>(a->names, [&](ClientNameNode* n) {
      std::free(n->positions);
      n->positions = nullptr;
      total += n->count;
    });
  });
  if (total > 0x7fff) return;
  int16_t next = 0;
  each<ContextNode>(*m_attributes, [&](ContextNode* a) {
    each<ClientNameNode>(a->names, [&](ClientNameNode* n) {
      if (n->count <= 0) return;
      n->positions = static_cast<int16_t*>(std::malloc(sizeof(int16_t) * static_cast<size_t>(n->count)));
      if (!n->positions) return;
      for (int16_t k = 0; k < n->count; ++k) n->positions[k] = next++;
    });
  });
  if (next == 0) return;
  m_patch = static_cast<char*>(std::calloc(static_cast<size_t>(next), 1));
  if (!m_patch) return;
  m_patch_count = next;
  each<ContextNode>(*m_attributes, [&](ContextNode* a) {
    each<ClientNameNode>(a->names, [&](ClientNameNode* n) {
      for (int16_t k = 0; n->positions && k < n->count; ++k)
        m_patch[n->positions[k]] = static_cast<char>(n->instance->values[k] & 0xff);
    });
  });
}

const char* COMMCONTEXT::GETPATCHARRAY() {
  if (!m_patch) build_patch();
  return m_patch;
}

const int16_t* COMMCONTEXT::GETATTRINTARRAY() {
  if (m_template) return m_template;
  if (!m_patch) build_patch();
  int sum = 0, names = 0;
  each<ContextNode>(*m_attributes, [&](ContextNode* a) {
    const int t = SIZEOFATTRIBUTE(a->name);
    each<ClientNameNode>(a->names, [&](ClientNameNode* n) {
      sum += t + 4 + 2 * n->count;
      ++names;
    });
  });
  if (sum == 0) return nullptr;
  if (!m_enterprise) {
    complain("CommContext::GetAttrIntArray - Error: Enterprise not set.");
    SETTOP(nullptr);
  }
  const int16_t p = SIZEOFATTRIBUTE(m_enterprise);
  const int length = p + 2 + sum;
  // The template's length is a 16-bit word (its positions then fit too).
  if (length > 0x7fff) return nullptr;
  auto* words = static_cast<int16_t*>(std::calloc(static_cast<size_t>(length), sizeof(int16_t)));
  if (!words) return nullptr;
  int at = 0;
  words[at++] = p;
  if (int16_t* prefix = ATTRIBUTEID(m_enterprise, p)) {
    std::memcpy(words + at, prefix, sizeof(int16_t) * static_cast<size_t>(p));
    std::free(prefix);
  }
  at += p;
  words[at++] = static_cast<int16_t>(names);
  each<ContextNode>(*m_attributes, [&](ContextNode* a) {
    const int16_t t = SIZEOFATTRIBUTE(a->name);
    int16_t* ids = ATTRIBUTEID(a->name, t);
    each<ClientNameNode>(a->names, [&](ClientNameNode* n) {
      const int16_t k = n->count;
      words[at++] = k == 0 ? static_cast<int16_t>(t + 1) : static_cast<int16_t>(-(t + k));
      if (ids) std::memcpy(words + at, ids, sizeof(int16_t) * static_cast<size_t>(t));
      at += t;
      if (k == 0) {
        words[at++] = 0;  // instance 0
      } else {
        for (int16_t i = 0; i < k; ++i) words[at++] = n->positions ? n->positions[i] : 0;
      }
      words[at++] = PROBECTX_ANY_TYPE;
      words[at++] = a->size;
      if (k > 0) {
        words[at++] = k;
        for (int16_t i = -k; i < 0; ++i) words[at++] = i;
      }
    });
    std::free(ids);
  });
  m_template = words;
  m_template_length = static_cast<int16_t>(length);
  return m_template;
}

void COMMCONTEXT::SETRECEIVEDATA(const BYTE* reply) {
  if (!reply) return;
  size_t copy_length = 0;
  if (!m_data_received) {
    size_t running = 0;
    each<ContextNode>(*m_attributes, [&](ContextNode* a) {
      if (!a->names.GET_HEAD()) return;
      const int16_t reply_type = static_cast<int16_t>(netbytes::le16(reply + running));
      // The reply field holds at most 250 value bytes, whatever the length word says.
      const int16_t reply_length =
          static_cast<int16_t>(std::min<int>(netbytes::le16(reply + running + 2), PROBECTX_FIELD_VALUE));
      if (reply_type != a->type) {
        if (a->type != PROBECTX_ANY_TYPE) complain("ContextNode::SetOffsetPointers - Warning: datatypes do not match !!");
        a->type = reply_type;
        a->size = reply_length;
      }
      each<ClientNameNode>(a->names, [&](ClientNameNode* n) {
        n->value_offset = static_cast<int16_t>(running + 4);
        n->value_length = static_cast<int16_t>(std::clamp<int>(a->size, 0, PROBECTX_FIELD_VALUE));
        copy_length = running + 4 + static_cast<size_t>(n->value_length);
        running += PROBECTX_FIELD;
      });
    });
  } else {
    each<ContextNode>(*m_attributes, [&](ContextNode* a) {
      each<ClientNameNode>(a->names, [&](ClientNameNode* n) {
        if (n->value_offset >= 0) copy_length = static_cast<size_t>(n->value_offset + n->value_length);
      });
    });
  }
  std::free(m_reply);
  // One byte more than the values need: each value is followed by a zero in the copy, so an octet
  // string reads as zero-ended text within its length (the byte after a value is its field's rest
  // or the next field's type word, which only the reply itself is read for).
  m_reply = copy_length ? static_cast<BYTE*>(std::malloc(copy_length + 1)) : nullptr;
  if (m_reply) {
    std::memcpy(m_reply, reply, copy_length);
    each<ContextNode>(*m_attributes, [&](ContextNode* a) {
      each<ClientNameNode>(a->names, [&](ClientNameNode* n) {
        if (n->value_offset >= 0) m_reply[n->value_offset + n->value_length] = 0;
      });
    });
  }
  m_data_received = 1;
}

int COMMCONTEXT::GETDATA(const char* client_name, DATA_TYPE* out) {
  const auto [attribute, name] = find_name(*m_attributes, client_name);
  if (!attribute || !out) return 0;
  // Before a reply, or for a name registered after it, there is no value to point at.
  if (!m_data_received || !m_reply || name->value_offset < 0) return 0;
  out->type = attribute->type;
  out->length = name->value_length;
  out->value = m_reply + name->value_offset;
  return 1;
}

void COMMCONTEXT::free_arrays() {
  std::free(m_patch);
  std::free(m_template);
  m_patch = nullptr;
  m_template = nullptr;
  m_patch_count = m_template_length = 0;
}

void COMMCONTEXT::CLEARLABELS() {
  each<ContextNode>(*m_attributes,
                    [](ContextNode* a) { each<ClientNameNode>(a->names, [](ClientNameNode* n) { free_name(n); }); });
  free_arrays();
  m_data_received = 0;
}

int COMMCONTEXT::REPLACEPATCH(const char* client_name, int index, int value) {
  ClientNameNode* n = find_name(*m_attributes, client_name).second;
  if (!n) {
    complain("CommContext::ReplacePatch - Error: Client Name does'nt exist.");
    return 0;
  }
  if (index < 0 || index >= n->count) return 0;
  n->instance->values[index] = static_cast<int16_t>(value);
  if (m_patch && n->positions) m_patch[n->positions[index]] = static_cast<char>(value & 0xff);
  return 1;
}

int COMMCONTEXT::REPLACEPATCH(const char* client_name, const STRNODE* instance) {
  ClientNameNode* n = find_name(*m_attributes, client_name).second;
  if (!n) {
    complain("CommContext::ReplacePatch - Error: Client Name does'nt exist.");
    return 0;
  }
  if (!usable(instance)) {
    OutputDebugString("Error::ReplacePatch - Instance count out of range!\n\r");
    return 0;
  }
  free_strnode(n->instance);
  n->instance = copy_strnode(instance);
  n->count = n->instance ? n->instance->count : 0;
  free_arrays();
  return 1;
}
