// endpoint_demo ROOT: lays out the demo root's endpoint files under ROOT: the endpoint database
// (c/qj/endpt.dbd and its data) named by c/windows/endkeep.ini, one server record whose collection
// directory c/collect/labsrv/ holds the listing and audit files of three endpoints, and the
// location records of two of them, so that ENDSCAN, ENDVIEW and ENDPREP run on it as they stand.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <endpoint/endpoint_db.h>

#include "known_dictionaries.h"
#include "library.h"

namespace {

using namespace endpoint;
namespace fs = std::filesystem;

// Inside this unnamed namespace the name hides the audit field enumerator SERVER_NAME of
// endpoint_db.h, so it means this text and not 19.
constexpr const char* SERVER_NAME = "lab-server";
constexpr const char* COLLECT_DIR = "c/collect/labsrv";

// An empty last name marks an endpoint that gets no location record, though its listing and audit
// lines are still written.
struct Endpoint {
  const char* mac;
  const char* user;
  const char* cpu;
  const char* speed;
  const char* first;
  const char* last;
  const char* floor;
};
constexpr Endpoint ENDPOINTS[] = {
    {"02-00-4C-00-02-01", "akoller", "80486", "33", "Anna", "Koller", "1"},
    {"02-00-4C-00-02-02", "bmaris", "80386", "25", "Ben", "Maris", "2"},
    {"02-00-4C-00-02-03", "guest", "80486", "66", "", "", ""},
};

// A record of text fields, each cut to its width.
template <size_t N>
std::vector<uint8_t> record(const std::array<size_t, N>& widths, const std::vector<std::string>& fields) {
  // The offset one past the last field is the sum of all widths, so the buffer has the full record
  // size: 40 + 36 + 36 + 100 = 212 for a server. Fields without a text stay zero and read back as
  // empty; texts beyond the last field are ignored.
  std::vector<uint8_t> r(field_offset(widths, N), 0);
  for (size_t i = 0; i < fields.size() && i < N; ++i) set_field_text(r.data(), widths, i, fields[i]);
  return r;
}

// Creates the missing parent directories first. Their error code is not looked at, because a
// directory that could not be made shows up as a failed open and so as false. Binary mode keeps
// the dictionary's bytes and the CR LF line ends exactly as given.
bool write_text(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // The flush pushes buffered bytes out before the stream state is read, so a failed write is
  // reported here and not lost in the destructor.
  return static_cast<bool>(out.flush());
}

// Gives every endpoint the same lines, grouped by endpoint, each as "MAC : text". Three lines for
// three endpoints make nine.
std::string listing(const std::vector<std::string>& lines) {
  std::string s;
  for (const Endpoint& e : ENDPOINTS)
    for (const std::string& l : lines) s += std::string(e.mac) + " : " + l + "\r\n";
  return s;
}

// One audit line an endpoint: 26 tokens, the audit time the 18th to 22nd.
std::string audit() {
  std::string s;
  // The tokens are separated by single spaces, so a value must be neither empty nor contain a
  // space, or every later token shifts. That is why NetOS_3.11 and BIOS_1.10 carry underscores.
  for (const Endpoint& e : ENDPOINTS)
    s += std::string(e.mac) + " " + e.user + " NetOS_3.11 IPX_3.10 " + e.cpu + " " + e.speed +
         " A7 640K 7168K 6.22 256K 2 1 A14 A15 A16 A17 Tue Jan 3 09:15:00 1995 80x25 VGA Color BIOS_1.10\r\n";
  return s;
}

// Returns false in every case, so a caller can report and give up in one return statement or at
// the end of an || chain.
bool fail(const std::string& why) {
  std::fprintf(stderr, "endpoint_demo: %s\n", why.c_str());
  return false;
}

// The order matters: the dictionary has to be on disk before the database is opened, and the path
// resolver must already be set on the shared library instance.
bool lay_out(const fs::path& root) {
  const fs::path dbd = root / "c/qj/endpt.dbd", data = root / "c/qj/endpt.vdb";
  std::error_code ec;
  // Data left by an earlier run would still hold the same server name and MAC addresses, whose
  // keys are unique, and the new records would be refused as duplicates. With the error code a
  // missing file does not throw.
  fs::remove(data, ec);
  const auto dict = vista::build_dictionary(vista::endpoint_dictionary_plan("endpt"));
  if (!write_text(dbd, std::string(dict.begin(), dict.end()))) return fail("cannot write " + dbd.string());
  if (!write_text(root / "c/windows/endkeep.ini",
                  std::string("[") + SETTINGS_SECTION + "]\r\n" + SETTINGS_PATH_KEY + "=C:\\QJ\\\r\n" +
                      SETTINGS_NAME_KEY + "=ENDPT\r\n"))
    return fail("cannot write endkeep.ini");

  vista::Library& db = vista::Library::instance();
  uint8_t task[vista::TASK_BLOCK_SIZE] = {};
  if (db.opentask(task) != 0 || db.firstopen((root / "c/qj/endpt").c_str(), "x", task) != 0)
    return fail("cannot open the database under " + root.string());
  std::vector<std::vector<uint8_t>> records;
  // The temporary record lives until the end of the full expression, so its data pointer stays
  // valid for the whole call. The texts follow the order of ServerField.
  bool ok = db.fillnew(SERVER, record(SERVER_WIDTHS, {SERVER_NAME, "02-00-4C-00-01-05", "NetWare 3.11",
                                                      "C:\\COLLECT\\LABSRV\\"}).data(),
                       task, vista::CURRENT_DATABASE) == 0;
  for (const Endpoint& e : ENDPOINTS) {
    // Skips the third endpoint, whose last name is empty, leaving one endpoint without a location.
    if (!*e.last) continue;
    // Once a store has failed, ok short-circuits the remaining ones. The fourteen texts follow the
    // order of LocationField.
    ok = ok && db.fillnew(LOCATION, record(LOCATION_WIDTHS, {e.mac, "USA", "MA", "Middlesex", "Lowell", "12 Mill Street",
                                                            "Engineering", "Lab", "B", e.floor, "B-1", e.first, e.last,
                                                            "555-0100"}).data(),
                          task, vista::CURRENT_DATABASE) == 0;
  }
  // Runs whether or not the stores succeeded, so the task is closed before a failure is reported.
  db.closeall(task);
  db.closetask(task);
  if (!ok) return fail("cannot store the demo records");

  const fs::path dir = root / COLLECT_DIR;
  // The && chain stops at the first file that cannot be written, and only then does fail run,
  // printing the message and making the result false.
  return (write_text(dir / "dos_cfg1.dta", listing({"@ECHO OFF", "PROMPT $P$G", "PATH C:\\DOS;C:\\WINDOWS"})) &&
          write_text(dir / "dos_cfg2.dta", listing({"DEVICE=C:\\DOS\\HIMEM.SYS", "FILES=40", "BUFFERS=20"})) &&
          write_text(dir / "win_cfg1.dta", listing({"[windows]", "load=", "run="})) &&
          write_text(dir / "win_cfg2.dta", listing({"[boot]", "shell=progman.exe"})) &&
          write_text(dir / "net_cfg1.dta", listing({"PREFERRED SERVER = LAB-SERVER", "SHOW DOTS = ON"})) &&
          write_text(dir / "net_cfg2.dta", listing({"Link Driver NE2000", "  PORT 300", "  INT 3"})) &&
          write_text(dir / "pcmib.dta", audit())) ||
         fail("cannot write the collection files under " + dir.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: endpoint_demo ROOT\n");
    return 2;
  }
  // The database's DOS names are found in lower case here, as the session's drives keep them.
  vista::Library::instance().set_path_resolver([](const std::string& dos) -> std::optional<std::string> {
    fs::path p(dos);
    std::string name = p.filename().string();
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only the file name is lowered; the directory part keeps its case, so a ROOT with capitals is
    // still found: Demo/c/qj/ENDPT.DBD becomes Demo/c/qj/endpt.dbd.
    return (p.parent_path() / name).string();
  });
  return lay_out(argv[1]) ? 0 : 1;
}
