// Writes the DBMIB database from a parsed seed table: one MIB_RECORD per object, linked to its
// parent, first child and siblings, with its description as 65-byte pieces in set 20001. The
// request engine's MIB access reads what this writes.
#include "writer.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>

#include "known_dictionaries.h"
#include "le_bytes.h"
#include "library.h"

namespace mibbuild {

namespace {

// Builds the tree in memory as indexes into one vector of nodes, then stores it through the
// database library in two passes. Links are stored as record addresses, which exist only once the
// records do, so the first pass collects addresses and the second rewrites each record with its
// links and adds its description. The first failing step is remembered as text, stops the work
// after it and becomes the return value.
struct Node {
  // Points into the caller's table, which must outlive the nodes and not be changed meanwhile.
  const SeedObject* object;
  // Here and in the next three fields -1 means no such node, and it is stored as address 0.
  int parent = -1;
  int first_child = -1;
  int previous = -1;
  int next = -1;
  vista::Dba dba = 0;
};

std::vector<uint8_t> record_bytes(const Node& n, const std::vector<Node>& nodes) {
  std::vector<uint8_t> rec(MIB_RECORD_SIZE, 0);
  const SeedObject& o = *n.object;
  vista::put_le32(rec.data(), static_cast<uint32_t>(o.oid.size()));
  // The ids start at offset 4 and the name at 192, which leaves room for exactly 47 ids: 4 + 4 *
  // 47 = 192.
  for (size_t i = 0; i < o.oid.size(); ++i) vista::put_le32(rec.data() + 4 + 4 * i, o.oid[i]);
  std::copy(o.name.begin(), o.name.end(), rec.begin() + 192);
  // In the first pass, nodes not yet stored still have address 0. The flags below depend on the
  // indexes instead and are right in both passes.
  auto dba = [&](int i) { return static_cast<uint32_t>(i < 0 ? 0 : nodes[static_cast<size_t>(i)].dba); };
  vista::put_le32(rec.data() + 256, dba(n.parent));
  vista::put_le32(rec.data() + 260, dba(n.first_child));
  vista::put_le32(rec.data() + 264, dba(n.previous));
  vista::put_le32(rec.data() + 268, dba(n.next));
  uint16_t flags = o.access;
  if (n.previous >= 0) flags |= FLAG_HAS_PREVIOUS;
  if (n.next >= 0) flags |= FLAG_HAS_NEXT;
  if (n.first_child >= 0) flags |= FLAG_HAS_CHILDREN;
  vista::put_le16(rec.data() + 272, flags);
  vista::put_le16(rec.data() + 274, o.type);
  // The cast loses nothing for a parsed table, since parse_seed refuses descriptions over
  // UINT16_MAX.
  vista::put_le16(rec.data() + 276, static_cast<uint16_t>(o.description.size()));
  return rec;
}

// Parent of each object: the record of its longest OID prefix in the table.
std::vector<Node> link_tree(const SeedTable& table) {
  std::vector<Node> nodes;
  std::map<std::vector<uint32_t>, int> by_oid;
  for (const auto& o : table.objects) {
    by_oid[o.oid] = static_cast<int>(nodes.size());
    nodes.push_back({&o});
  }
  std::map<int, int> last_child;
  for (size_t i = 0; i < nodes.size(); ++i) {
    auto prefix = nodes[i].object->oid;
    // Drops one id at a time until a listed object matches: 1.3.6.1.2.1.1 tries 1.3.6.1.2.1 and
    // 1.3.6.1.2, then finds 1.3.6.1. An object with no listed prefix keeps parent -1 and gets no
    // sibling links.
    while (!prefix.empty()) {
      prefix.pop_back();
      auto it = by_oid.find(prefix);
      if (it == by_oid.end()) continue;
      const int p = it->second;
      nodes[i].parent = p;
      // Objects come in OID order, so children arrive in order under their parent.
      if (auto lc = last_child.find(p); lc != last_child.end()) {
        // The earlier sibling can be completed only now that its successor is known.
        nodes[static_cast<size_t>(lc->second)].next = static_cast<int>(i);
        nodes[i].previous = lc->second;
      } else {
        nodes[static_cast<size_t>(p)].first_child = static_cast<int>(i);
      }
      last_child[p] = static_cast<int>(i);
      break;
    }
  }
  return nodes;
}

// The library asks for "DBMIB.DBD" as Windows would; file names here are matched without case.
std::optional<std::string> resolve_without_case(const std::string& dos_path) {
  namespace fs = std::filesystem;
  std::string path = dos_path;
  for (char& c : path)
    if (c == '\\') c = '/';
  const fs::path p(path);
  std::error_code ec;
  // With the error code, an unreadable directory yields no entries instead of throwing, and the
  // lower-case name below is used.
  for (const auto& entry : fs::directory_iterator(p.parent_path().empty() ? "." : p.parent_path(), ec))
    if (strcasecmp(entry.path().filename().c_str(), p.filename().c_str()) == 0) return entry.path().string();
  std::string name = p.filename().string();
  // New files thus get the lower-case names that write_dbmib removes on its next run.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (p.parent_path() / name).string();
}

}  // namespace

std::string write_dbmib(const SeedTable& table, const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  // A file that isn't there is no error. The side files go with the database, so nothing of an
  // older one is left beside the new.
  for (const char* f : {"dbmib.dbd", "dbmib.vdb", "dbmib.vdb-wal", "dbmib.vdb-shm"}) fs::remove(fs::path(dir) / f, ec);
  const auto dictionary = vista::build_dictionary(vista::mib_dictionary_plan("dbmib"));
  {
    FILE* f = std::fopen((fs::path(dir) / "dbmib.dbd").c_str(), "wb");
    if (!f) return "cannot create dbmib.dbd";
    const bool ok = std::fwrite(dictionary.data(), 1, dictionary.size(), f) == dictionary.size();
    // fclose comes first in the test, so the file is closed even after a short write, and an error
    // that shows up only on flushing is caught too.
    if (std::fclose(f) != 0 || !ok) return "cannot write dbmib.dbd";
  }

  auto& lib = vista::Library::instance();
  // Must be set before firstopen, which looks the files up by name. It stays set on the shared
  // instance after this function returns.
  lib.set_path_resolver(resolve_without_case);
  uint8_t task[vista::TASK_BLOCK_SIZE] = {};
  std::string failure;
  auto check = [&](int status, const char* what) {
    // Only the first failure is kept, because later ones may just follow from it.
    if (status != 0 && failure.empty()) failure = std::string(what) + " failed with status " + std::to_string(status);
    return status == 0;
  };
  lib.opentask(task);
  lib.firstpath(dir.c_str(), task);
  lib.secondpath(dir.c_str(), task);
  if (check(lib.firstopen("dbmib", "x", task), "open") && check(lib.initialize(task, 0), "initialize")) {
    auto nodes = link_tree(table);
    // First every record, to learn the addresses; then the links, which need them.
    for (auto& n : nodes) {
      auto rec = record_bytes(n, nodes);
      if (!check(lib.fillnew(MIB_RECORD, rec.data(), task, 0), "store") ||
          !check(lib.crget(&n.dba, task, 0), "address"))
        break;
    }
    for (auto& n : nodes) {
      if (!failure.empty()) break;
      auto rec = record_bytes(n, nodes);
      // Selects the record again by address. recwrite then overwrites it, and setor below takes it
      // as the owner of the description pieces.
      if (!check(lib.crset(&n.dba, task, 0), "select") || !check(lib.recwrite(rec.data(), task, 0), "link")) break;
      const std::string& text = n.object->description;
      if (text.empty()) continue;
      if (!check(lib.setor(MIB_DESCRIPTIONOF, task, 0), "owner")) break;
      // 131 characters make three pieces of 65, 65 and 1, the last padded with 64 zeros. The
      // length in the record tells where the text ends.
      for (size_t at = 0; at < text.size() && failure.empty(); at += DESCRIPTION_PIECE) {
        uint8_t piece[DESCRIPTION_PIECE] = {};
        const size_t len = std::min(DESCRIPTION_PIECE, text.size() - at);
        std::copy_n(text.data() + at, len, piece);
        // A piece is connected only if it was stored, since connect works on the current record.
        if (check(lib.fillnew(MIB_DESCRIPTION, piece, task, 0), "description"))
          check(lib.connect(MIB_DESCRIPTIONOF, task, 0), "connect");
      }
    }
    // Reached after a failed store as well, since the breaks leave only the loops.
    lib.incrclose(task, 0);
  }
  lib.closetask(task);
  return failure;
}

}  // namespace mibbuild
