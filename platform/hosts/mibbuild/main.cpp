// mibbuild SEED.tsv OUTDIR: the stand-in for the outside MIB importer. Makes the DBMIB database
// (dbmib.dbd and its data) in OUTDIR from the seed table, for a session's data directory.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "seed.h"
#include "writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mibbuild SEED.tsv OUTDIR\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "mibbuild: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  const auto table = mibbuild::parse_seed(text.str());
  if (!table.error.empty()) {
    std::fprintf(stderr, "%s:%s\n", argv[1], table.error.c_str());
    return 1;
  }
  const auto failure = mibbuild::write_dbmib(table, argv[2]);
  if (!failure.empty()) {
    std::fprintf(stderr, "mibbuild: %s\n", failure.c_str());
    return 1;
  }
  return 0;
}
