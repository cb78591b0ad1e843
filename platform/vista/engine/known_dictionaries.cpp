// Plans of the suite's dictionaries. The model and request-cache layouts reproduce the resources the
// suite carries; the MIB and endpoint layouts are this project's own (see README.md).
#include "known_dictionaries.h"

namespace vista {

namespace {

// Builds four dictionary plans as plain data that the builder can turn into .DBD bytes. Small
// helpers make the field plans: text fields get one dimension and byte fields a second dimension
// of 1, which marks them as multi-dimension characters, ordered over their full length. Plans
// refer to files and records by position in their vectors, and the numbers callers use come from
// those positions too. Inserting or reordering an entry therefore changes both the links inside a
// plan and the numbers programs pass in.
FieldPlan chars(const char* name, uint16_t len, uint16_t flags = 0) { return {name, 'c', len, {len, 0, 0}, 'n', 0, flags}; }
FieldPlan bytes(const char* name, uint16_t len, uint16_t flags = 0) { return {name, 'c', len, {len, 1, 0}, 'n', 0, flags}; }
FieldPlan i16(const char* name, uint16_t flags = 0) { return {name, 'i', 2, {0, 0, 0}, 'n', 0, flags}; }
FieldPlan i32(const char* name, uint16_t flags = 0) { return {name, 'l', 4, {0, 0, 0}, 'n', 0, flags}; }
// Takes the field by value and returns it as a key; file is an index into the plan's files and
// must name a 'k' entry, as 7 (.k01) does in the model plan.
FieldPlan key(FieldPlan f, char kind, uint16_t file) {
  f.key = kind;
  f.key_file = file;
  return f;
}

}  // namespace

// Data files take indexes 0 to 6 and the two key files 7 and 8. Numbers follow position: DEVICE is
// index 2, so its type is 10002 and its ETHERADDRESS field is 2001.
DictionaryPlan model_dictionary_plan(const std::string& n) {
  DictionaryPlan d;
  for (const char* ext : {".d01", ".d02", ".d03", ".d04", ".d05", ".d06", ".d07"}) d.files.push_back({n + ext, 'd'});
  d.files.push_back({n + ".k01", 'k'});
  d.files.push_back({n + ".k02", 'k'});
  // A one-byte filler for the two intersect records, which carry no data of their own and matter
  // only through their set links.
  FieldPlan junk{"JUNK", 'c', 1, {0, 0, 0}};
  d.records = {
      {"PORT", 0, {chars("SPARE", 4)}},
      {"BOARD", 0, {i16("NUMBEROFPORTS", 4), i16("SLOTNUMBER", 4)}},
      {"DEVICE",
       1,
       {key(i32("IPADDRESS", 4), 'u', 7), key(bytes("ETHERADDRESS", 6, 4), 'd', 7), i32("FLAGS", 4),
        i32("POLLINTERVAL", 4), i16("MAXPACKETSIZE", 4), i16("PROTOCOL", 4), i16("NUMBEROFBOARDS", 4),
        i16("NUMBEROFPORTS", 4), chars("SPARE", 11)}},
      {"COMMUNITY", 1, {key(chars("COMMUNITYNAME", 64), 'u', 8), chars("SPARE", 8)}},
      {"BINARYIMAGE", 1, {key(chars("BINARYIMAGENAME", 64), 'u', 8), chars("SPARE", 8)}},
      {"SOURCEROUTE", 1, {chars("SOURCEROUTEDATA", 34, 4), chars("SPARE", 38)}},
      {"REMOTNICDRV", 1, {chars("ACCESSDATA", 64), chars("SPARE", 8)}},
      {"CONTAINERDISPLAY", 2, {chars("ICONNAME", 64), chars("CAPTION", 64), i16("POSX"), i16("POSY"), chars("SPARE", 20)}},
      {"CONTAINERINTERSECT", 3, {junk}},
      {"CONNECTIONINTERSECT", 3, {junk}},
      {"CONTAINER", 4, {key(chars("CONTAINERNAME", 64), 'u', 8), chars("SPARE", 7)}},
      {"CONNECTIONDISPLAY",
       5,
       {i32("DISPLAYRGB", 4), i16("X1"), i16("Y1"), i16("X2"), i16("Y2"), i16("X3"), i16("Y3"), i16("X4"), i16("Y4"),
        chars("SPARE", 1)}},
      {"CONNECTION",
       4,
       {key(chars("CONNECTIONNAME", 64), 'u', 8), i32("BANDWIDTH", 4), i16("PHYSICAL"), i32("FLAGS", 4),
        chars("SPARE", 1)}},
      {"OBJECTOWNER",
       6,
       {key(chars("OBJECTOWNERNAME", 64), 'u', 8), chars("ADD1", 64), chars("ADD2", 64), chars("ADD3", 64),
        chars("PHONE", 64), chars("SPARE", 2)}},
  };
  // Owners and members are record indexes. CONTAINERINTERSECT (8) belongs to two sets owned by
  // CONTAINER (10), so one such record ties a parent container to a child, and a container can
  // have several of both.
  d.sets = {
      {"OBJECTSOF", 13, {12, 10}},       {"CONTAINEROF", 10, {10, 7, 11, 9, 2, 1, 0}},
      {"CONTAINERPARENTOF", 10, {8}},    {"CONTAINERCHILDOF", 10, {8}},
      {"CONNECTIONOF", 12, {11, 9}},     {"COMMUNITYOF", 3, {2}},
      {"BINARYIMAGEOF", 4, {2}},         {"DEVICEOF", 2, {5, 6}},
  };
  return d;
}

DictionaryPlan request_cache_dictionary_plan(const std::string& n) {
  DictionaryPlan d;
  d.files = {{n + ".d01", 'd'}, {n + ".key", 'k'}};
  d.records = {
      {"DATAHEAD",
       0,
       {key(chars("NAME", 32), 'u', 1), i16("REQDATALENGTH", 4), i16("PATCHDATALENGTH", 4), i16("XREFDATALENGTH", 4)}},
      {"REQSEGMENT", 0, {chars("DATASEG", 60, 4)}},
      {"PATCHSEGMENT", 0, {chars("DATASEG", 60, 4)}},
      {"XREFSEGMENT", 0, {chars("DATASEG", 60, 4)}},
  };
  // One set holds the three segment types, so a member's record type tells which data it carries.
  // A segment holds 60 bytes, so longer data needs several members.
  d.sets = {{"OWNERSEGMENT", 0, {1, 2, 3}}};
  return d;
}

DictionaryPlan mib_dictionary_plan(const std::string& n) {
  DictionaryPlan d;
  d.files = {{n + ".d01", 'd'}, {n + ".d02", 'd'}, {n + ".k01", 'k'}};
  // 48 numbers of 4 bytes give the length of 192.
  FieldPlan oid{"OID", 'l', 192, {48, 0, 0}, 'u', 2};
  // Lies over NAME and LINK1, which follow the 192-byte OID: 64 + 4 = 68 bytes from offset 192.
  // Changing the fields before LINK2 means changing this offset and length as well.
  FieldPlan name_parent{"NAMEPARENT", 'c', 68, {68, 1, 0}, 'd', 2, 0, 192};  // name then link 1
  d.records = {
      {"MIB_RECORD",
       0,
       {oid, key(chars("NAME", 64), 'd', 2), i32("LINK1"), i32("LINK2"), i32("LINK3"), i32("LINK4"), i16("FLAGS"),
        i16("TYPE"), i16("DESCLENGTH"), name_parent}},
      {"MIB_DESCRIPTION", 1, {chars("TEXT", 65)}},
  };
  // MIB_RECORD owns records of its own type, which makes MIB_CHILDREN a tree.
  d.sets = {{"MIB_CHILDREN", 0, {0}}, {"MIB_DESCRIPTIONOF", 0, {1}}};
  return d;
}

DictionaryPlan endpoint_dictionary_plan(const std::string& n) {
  DictionaryPlan d;
  // Files 2, 3, 4 and 10 to 15 hold the audit and line data and their keys, which every collection
  // run empties; files 0, 1, 5 and 6 the location and server records; 7 to 9 are spare.
  const char* const names[16] = {".d01", ".d02", ".d03", ".d04", ".d05", ".k01", ".k02", ".d06",
                                 ".d07", ".d08", ".d09", ".d10", ".d11", ".d12", ".k03", ".k04"};
  // The second character of the extension decides the kind. Index and extension number differ:
  // index 10 is .d09.
  for (int i = 0; i < 16; ++i) d.files.push_back({n + names[i], names[i][1] == 'k' ? 'k' : 'd'});
  // The six line records share key file 15. Their address key allows duplicates, since one machine
  // has many lines, told apart by SEQUENCE.
  auto line = [](const char* name, uint16_t file) {
    return RecordPlan{name, file, {key(chars("MACADDRESS", 36), 'd', 15), i16("SEQUENCE"), chars("LINETEXT", 240)}};
  };
  // No sets are declared, so records of one machine are related only by equal MACADDRESS values.
  d.records = {
      line("AUTOEXECLINE", 3),
      line("CONFIGLINE", 4),
      line("WININILINE", 10),
      line("SYSTEMINILINE", 11),
      line("SHELLCFGLINE", 12),
      line("NETCFGLINE", 13),
      {"AUDIT",
       2,
       {chars("AUDITTIME", 40), chars("CPUTYPE", 30), chars("CPUSPEED", 32), chars("AUDITITEM7", 30),
        chars("CONVMEMORY", 20), chars("EXTMEMORY", 20), chars("OPSYSTEM", 20), chars("BIOSSIGNATURE", 50),
        chars("AUDITITEM17", 140), chars("VIDEOMODE", 20), chars("VIDEOCARD", 20), chars("MONITOR", 40),
        chars("VIDEOMEMORY", 10), chars("SERIALPORTS", 5), chars("PRINTERPORTS", 5), chars("AUDITITEM14", 5),
        chars("AUDITITEM15", 5), chars("AUDITITEM16", 140), chars("NETOPSYSTEM", 40), chars("SERVERNAME", 40),
        chars("TRANSPORT", 40), chars("USERNAME", 30), key(chars("MACADDRESS", 36), 'u', 14)}},
      {"LOCATION",
       0,
       {key(chars("MACADDRESS", 36), 'u', 5), chars("COUNTRY", 36), chars("STATE", 20), chars("COUNTY", 20),
        chars("CITY", 20), chars("ADDRESS", 35), chars("DEPARTMENT", 35), chars("SYSTEMS", 35), chars("BUILDING", 35),
        chars("FLOOR", 10), chars("MAILSTOP", 15), chars("FIRSTNAME", 10), chars("LASTNAME", 10),
        chars("TELEPHONE", 20)}},
      {"SERVER",
       1,
       {key(chars("SERVERNAME", 40), 'u', 6), chars("NODEADDRESS", 36), chars("OPSYSTEM", 36),
        chars("COLLECTPATH", 100)}},
  };
  return d;
}

}  // namespace vista
