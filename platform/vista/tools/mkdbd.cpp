// Writes one of the suite's dictionaries as a .DBD file: vista_mkdbd KIND DBNAME OUTPUT, where KIND
// is model, cache, mib or endpoint. The file names inside carry DBNAME.
#include <cstdio>
#include <cstring>
#include <string>

#include "known_dictionaries.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vista_mkdbd model|cache|mib|endpoint DBNAME OUTPUT\n");
    return 2;
  }
  std::string kind = argv[1], name = argv[2];
  std::vector<uint8_t> bytes;
  if (kind == "model") bytes = vista::build_dictionary(vista::model_dictionary_plan(name), vista::QJ3DB_SIZE);
  else if (kind == "cache")
    bytes = vista::build_dictionary(vista::request_cache_dictionary_plan(name), vista::DB_STORAGE_SIZE);
  else if (kind == "mib") bytes = vista::build_dictionary(vista::mib_dictionary_plan(name));
  else if (kind == "endpoint") bytes = vista::build_dictionary(vista::endpoint_dictionary_plan(name));
  else {
    std::fprintf(stderr, "vista_mkdbd: unknown dictionary %s\n", argv[1]);
    return 2;
  }
  FILE* f = std::fopen(argv[3], "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "vista_mkdbd: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
