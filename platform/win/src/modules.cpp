// Modules: each of the suite's libraries and programs is a shared object that registers itself when
// loaded. LoadLibrary maps a Windows file name to that object, counts references, runs LibMain and WEP,
// and resolves exports by name without case or by ordinal; LoadModule and WinExec start programs.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <set>

#include "core.h"
#include "kernel_internal.h"
#include "memory_internal.h"

namespace win {

namespace {

struct ModuleTable {
  std::vector<std::unique_ptr<Module>> modules;
  std::vector<const WinModuleDescriptor*> pending;  // registered during the current dlopen
  // Every descriptor whose shared object is mapped: one that was freed but stayed resident (the
  // loader keeps some objects) registers no more and is taken up again from here.
  std::vector<const WinModuleDescriptor*> resident;
  std::map<HINSTANCE, Module*> program_instances;
  HMODULE next_handle = 0x0100;
  HINSTANCE next_instance = 0x0800;
};

// Never destroyed: shared objects still mapped at exit unregister from their destructors after the
// statics of this library are gone.
ModuleTable& table() {
  static ModuleTable* t = new ModuleTable;
  return *t;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// "c:\x\KIBTEXT.DLL" -> "KIBTEXT".
std::string base_name(const char* file) {
  std::string s = file ? file : "";
  size_t cut = s.find_last_of("\\/:");
  if (cut != std::string::npos) s = s.substr(cut + 1);
  size_t dot = s.find('.');
  if (dot != std::string::npos) s = s.substr(0, dot);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return upper(s);
}

std::vector<std::string> search_dirs() {
  std::vector<std::string> dirs;
  std::stringstream ss(session_options().module_path);
  std::string d;
  while (std::getline(ss, d, ':'))
    if (!d.empty()) dirs.push_back(d);
  if (const char* env = std::getenv("SUITE_MODULE_PATH")) {
    std::stringstream es(env);
    while (std::getline(es, d, ':'))
      if (!d.empty()) dirs.push_back(d);
  }
  dirs.push_back(module_directory());
  return dirs;
}

std::string find_in_dir(const std::string& dir, const std::string& wanted) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (upper(e.path().filename().string()) == wanted) return e.path().string();
  return {};
}

std::string find_module_file(const std::string& base) {
  const std::string wanted = base + ".SO";
  // The adapter driver comes in builds, one per kind of adapter, each in a subdirectory named after
  // the kind (bin/pktdrv/NICDRV.so); machine.ini [nic] kind chooses, the plain build is the default.
  std::string build;
  if (base == "NICDRV") build = machine_setting("nic", "kind");
  for (const auto& dir : search_dirs()) {
    if (!build.empty() && build.find_first_of("/.") == std::string::npos)
      if (std::string p = find_in_dir(dir + "/" + build, wanted); !p.empty()) return p;
    if (std::string p = find_in_dir(dir, wanted); !p.empty()) return p;
  }
  return {};
}

// A file mapped read-only, so that only the pages a parse touches are read.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st{};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
      void* map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (map != MAP_FAILED) {
        m_data = static_cast<const char*>(map);
        m_size = static_cast<size_t>(st.st_size);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (m_data) ::munmap(const_cast<char*>(m_data), m_size);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  const char* data() const { return m_data; }
  size_t size() const { return m_size; }

 private:
  const char* m_data = nullptr;
  size_t m_size = 0;
};

// The defined, default-visibility symbols of a shared object: its exports.
std::map<std::string, std::string> read_exports(const std::string& path) {
  std::map<std::string, std::string> out;
  const MappedFile data(path);
  if (data.size() < sizeof(Elf64_Ehdr)) return out;
  Elf64_Ehdr eh;
  std::memcpy(&eh, data.data(), sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return out;
  if (eh.e_shoff == 0 || eh.e_shentsize != sizeof(Elf64_Shdr)) return out;
  if (eh.e_shoff + static_cast<uint64_t>(eh.e_shnum) * sizeof(Elf64_Shdr) > data.size()) return out;
  std::vector<Elf64_Shdr> sh(eh.e_shnum);
  std::memcpy(sh.data(), data.data() + eh.e_shoff, sh.size() * sizeof(Elf64_Shdr));
  for (const auto& s : sh) {
    if (s.sh_type != SHT_DYNSYM || s.sh_link >= sh.size()) continue;
    const auto& str = sh[s.sh_link];
    if (s.sh_offset + s.sh_size > data.size() || str.sh_offset + str.sh_size > data.size()) continue;
    const size_t n = s.sh_size / sizeof(Elf64_Sym);
    for (size_t i = 0; i < n; ++i) {
      Elf64_Sym sym;
      std::memcpy(&sym, data.data() + s.sh_offset + i * sizeof(Elf64_Sym), sizeof sym);
      if (sym.st_shndx == SHN_UNDEF || sym.st_name >= str.sh_size) continue;
      const int bind = ELF64_ST_BIND(sym.st_info);
      if (bind != STB_GLOBAL && bind != STB_WEAK) continue;
      if (ELF64_ST_VISIBILITY(sym.st_other) != STV_DEFAULT) continue;
      const char* name = data.data() + str.sh_offset + sym.st_name;
      const size_t max = str.sh_size - sym.st_name;
      std::string nm(name, strnlen(name, max));
      out.emplace(upper(nm), nm);
    }
  }
  return out;
}

std::string path_of(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) && info.dli_fname) return info.dli_fname;
  return {};
}

HMODULE alloc_module_handle() {
  auto& t = table();
  for (;;) {
    HMODULE h = t.next_handle;
    t.next_handle = static_cast<HMODULE>(t.next_handle + 8);
    if (t.next_handle >= 0x0800) t.next_handle = 0x0100;
    bool used = false;
    for (auto& m : t.modules)
      if (m->handle == h) used = true;
    if (!used) return h;
  }
}

void free_module_entry(Module* m) {
  auto& t = table();
  void* dl = m->dl;
  timers_kill_for_module(m->handle);  // their callbacks go with the code
  memory_free_local_heap(m->handle);  // the module's data segment goes with it
  // References a task took with LoadLibrary go too (a library refused after a start-up routine
  // loaded it back): its handle may soon name another module.
  for (auto& task : kernel().tasks) task->libraries.erase(m->handle);
  // So do the imports of modules that linked against it while it started (a program its start-up
  // routine launched): they must not release it again.
  for (auto& other : t.modules)
    if (other.get() != m)
      other->imports.erase(std::remove(other->imports.begin(), other->imports.end(), m), other->imports.end());
  t.modules.erase(std::remove_if(t.modules.begin(), t.modules.end(),
                                 [&](const std::unique_ptr<Module>& p) { return p.get() == m; }),
                  t.modules.end());
  if (dl) dlclose(dl);
}

std::set<std::string>& hidden_modules() {
  static std::set<std::string> hidden;  // upper-case names a test made unfindable
  return hidden;
}

std::map<std::string, WORD>& heap_overrides() {
  static std::map<std::string, WORD> overrides;  // upper-case module name -> heap size
  return overrides;
}

// Runs the start-up routine of a freshly loaded library; false when it refuses the load.
bool start_library(Module* m) {
  if (m->desc->instance_slot) *m->desc->instance_slot = m->handle;
  if (m->desc->kind != WIN_MODULE_LIBRARY || !m->desc->lib_main) {
    m->initialized = true;
    return true;
  }
  char empty[1] = {0};
  WORD heap = m->desc->heap_size;
  if (auto it = heap_overrides().find(m->name); it != heap_overrides().end()) heap = it->second;
  int ok = m->desc->lib_main(m->handle, m->handle, heap, empty);
  m->initialized = ok != 0;
  return m->initialized;
}

// Turns descriptors registered by a dlopen into modules: imports counted, LibMain run, deps first.
Module* adopt_descriptor(const WinModuleDescriptor* d, std::vector<Module*>& adopted);

// A module that stayed mapped after it was freed, taken up again (with its imports) by name.
Module* adopt_resident(const std::string& name, std::vector<Module*>& adopted) {
  if (Module* m = find_module_by_name(name)) return m;
  for (const WinModuleDescriptor* d : table().resident) {
    if (upper(d->name) != name) continue;
    const std::string path = path_of(d->self_address);
    void* probe = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!probe) return nullptr;
    dlclose(probe);
    return adopt_descriptor(d, adopted);
  }
  return nullptr;
}

Module* adopt_descriptor(const WinModuleDescriptor* d, std::vector<Module*>& adopted) {
  auto& t = table();
  for (auto& m : t.modules)
    if (m->desc == d) return m.get();
  {
    auto m = std::make_unique<Module>();
    m->handle = alloc_module_handle();
    m->name = upper(d->name);
    m->desc = d;
    m->path = path_of(d->self_address);
    m->exports = read_exports(m->path);
    // A reference of our own keeps the object loaded while the module lives.
    m->dl = dlopen(m->path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    Module* raw = m.get();
    t.modules.push_back(std::move(m));
    // Imports that stayed resident come first, as freshly loaded ones register first.
    std::stringstream ss(d->imports ? d->imports : "");
    std::string dep;
    while (std::getline(ss, dep, ','))
      if (!dep.empty()) adopt_resident(upper(dep), adopted);
    adopted.push_back(raw);
    return raw;
  }
}

bool adopt_pending(std::vector<Module*>& adopted, const std::string& wanted) {
  auto& t = table();
  std::vector<const WinModuleDescriptor*> pending;
  pending.swap(t.pending);
  for (const WinModuleDescriptor* d : pending) adopt_descriptor(d, adopted);
  adopt_resident(wanted, adopted);
  for (Module* m : adopted) {
    std::stringstream ss(m->desc->imports ? m->desc->imports : "");
    std::string dep;
    while (std::getline(ss, dep, ',')) {
      if (dep.empty()) continue;
      if (Module* d = find_module_by_name(upper(dep))) {
        d->usage++;
        m->imports.push_back(d);
      }
    }
  }
  return true;
}

bool start_adopted(const std::vector<Module*>& adopted) {
  for (Module* m : adopted)
    if (!start_library(m)) return false;
  return true;
}

}  // namespace

Module* find_module(HANDLE h) {
  if (!h) return nullptr;
  auto& t = table();
  for (auto& m : t.modules)
    if (m->handle == h) return m.get();
  auto it = t.program_instances.find(h);
  return it == t.program_instances.end() ? nullptr : it->second;
}

Module* find_module_by_name(const std::string& name) {
  for (auto& m : table().modules)
    if (m->name == name) return m.get();
  return nullptr;
}

std::string module_directory() {
  static const std::string dir = [] {
    std::string p = path_of(reinterpret_cast<const void*>(&module_directory));
    size_t cut = p.find_last_of('/');
    return cut == std::string::npos ? std::string(".") : p.substr(0, cut);
  }();
  return dir;
}

std::optional<ResourceBlob> module_resources(HINSTANCE instance) {
  Module* m = find_module(instance);
  if (!m) return std::nullopt;
  return ResourceBlob{m->desc->resources, m->desc->resources ? m->desc->resources_size : 0};
}

std::string module_name(HINSTANCE instance) {
  Module* m = find_module(instance);
  return m ? m->name : std::string();
}

HINSTANCE load_module(const char* file, bool program_wanted) {
  if (!file || !*file) return 2;
  const std::string base = base_name(file);
  if (base.empty()) return 2;
  if (Module* m = find_module_by_name(base)) {
    if (program_wanted && m->desc->kind != WIN_MODULE_PROGRAM) return 11;
    m->usage++;
    return m->handle;
  }
  const std::string path = hidden_modules().count(base) ? std::string() : find_module_file(base);
  if (path.empty()) return 2;
  table().pending.clear();
  void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    std::string why = std::string("LoadLibrary ") + file + ": " + dlerror() + "\n";
    OutputDebugString(why.c_str());
    table().pending.clear();
    return 2;
  }
  std::vector<Module*> adopted;
  adopt_pending(adopted, base);
  Module* self = find_module_by_name(base);
  if (!self) {
    // The object loaded but is not a module of the suite.
    dlclose(dl);
    return 11;
  }
  const bool wrong_kind = program_wanted && self->desc->kind != WIN_MODULE_PROGRAM;
  // The caller's reference counts while LibMain runs (as in Windows), so a library that loads and
  // frees its own file during start-up is not unloaded under it.
  self->usage++;
  const bool ok = !wrong_kind && start_adopted(adopted);
  if (!ok) {
    // Undo in reverse: WEP for those that started, then drop the references.
    for (auto it = adopted.rbegin(); it != adopted.rend(); ++it) {
      Module* m = *it;
      if (m->initialized && m->desc->wep) m->desc->wep(WEP_FREE_DLL);
      for (Module* d : m->imports)
        if (std::find(adopted.begin(), adopted.end(), d) == adopted.end()) release_module(d);
    }
    for (auto it = adopted.rbegin(); it != adopted.rend(); ++it) {
      unregister_module_classes((*it)->handle);
      free_module_entry(*it);
    }
    dlclose(dl);
    return wrong_kind ? 11 : 20;
  }
  dlclose(dl);  // the module entries hold their own references
  return self->handle;
}

HMODULE library_of_code(const void* address) {
  Dl_info code{};
  if (!address || !dladdr(address, &code) || !code.dli_fbase) return 0;
  for (auto& m : table().modules) {
    if (!m->desc || m->desc->kind != WIN_MODULE_LIBRARY) continue;
    Dl_info own{};
    if (dladdr(m->desc, &own) && own.dli_fbase == code.dli_fbase) return m->handle;
  }
  return 0;
}

void release_module(Module* m) {
  if (!m || m->usage <= 0) return;
  if (--m->usage > 0) return;
  if (m->initialized && m->desc->kind == WIN_MODULE_LIBRARY && m->desc->wep) m->desc->wep(WEP_FREE_DLL);
  m->initialized = false;
  unregister_module_classes(m->handle);
  std::vector<Module*> imports = m->imports;
  m->imports.clear();
  free_module_entry(m);
  for (Module* d : imports) release_module(d);
}

void modules_unload_all() {
  auto& t = table();
  // Free from the last loaded back, so importers go before what they import.
  for (int guard = 0; guard < 10000 && !t.modules.empty(); ++guard) {
    Module* victim = nullptr;
    for (auto it = t.modules.rbegin(); it != t.modules.rend(); ++it) {
      bool imported = false;
      for (auto& o : t.modules)
        if (std::find(o->imports.begin(), o->imports.end(), it->get()) != o->imports.end()) imported = true;
      if (!imported) {
        victim = it->get();
        break;
      }
    }
    if (!victim) victim = t.modules.back().get();
    victim->usage = 1;
    release_module(victim);
  }
  t.program_instances.clear();
}

HINSTANCE program_instance_new(Module* module) {
  auto& t = table();
  for (;;) {
    HINSTANCE h = t.next_instance;
    t.next_instance = static_cast<HINSTANCE>(t.next_instance + 8);
    if (t.next_instance >= 0x1000) t.next_instance = 0x0800;
    if (!t.program_instances.count(h)) {
      t.program_instances[h] = module;
      module->instances++;
      return h;
    }
  }
}

void program_instance_free(HINSTANCE instance) {
  auto& t = table();
  auto it = t.program_instances.find(instance);
  if (it == t.program_instances.end()) return;
  it->second->instances--;
  t.program_instances.erase(it);
  memory_free_local_heap(instance);
}

namespace {

HINSTANCE previous_instance_of(Module* m, HINSTANCE except) {
  for (auto& [h, mod] : table().program_instances)
    if (mod == m && h != except) return h;
  return 0;
}

// The command tail of a LoadModule parameter block: a count byte and the text, or a plain string.
std::string command_tail(const char* p) {
  if (!p) return {};
  const unsigned char n = static_cast<unsigned char>(p[0]);
  if (n < 0x20) {
    std::string s(p + 1, strnlen(p + 1, n));
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
  }
  std::string s(p);
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

HINSTANCE start_program(const char* file, const std::string& cmdline, int show, FILE* out, FILE* err,
                        bool wait_started = true, std::function<void(int)> on_exit = nullptr) {
  HINSTANCE h = load_module(file, true);
  if (h < 32) return h;
  Module* m = find_module(h);
  HINSTANCE inst = program_instance_new(m);
  HTASK task = start_program_task(m, inst, cmdline, show, out, err);
  if (on_exit)
    for (auto& t : kernel().tasks)
      if (t->handle == task) t->on_exit = std::move(on_exit);
  // As in Windows, the caller resumes once the new program has first yielded.
  Task* me = current_task();
  if (me && wait_started) {
    for (int guard = 0; guard < 1000000; ++guard) {
      bool started = false;
      for (auto& t : kernel().tasks)
        if (t->instance == inst) started = t->ran && t->state != TaskState::Running;
      if (started) break;
      Yield();
    }
  }
  return inst;
}

}  // namespace

HTASK start_program_task(Module* module, HINSTANCE instance, const std::string& cmdline, int show, FILE* out,
                         FILE* err) {
  HINSTANCE prev = previous_instance_of(module, instance);
  auto body = [module, instance, prev, cmdline, show]() -> int {
    if (module->desc->instance_slot) *module->desc->instance_slot = module->handle;
    if (!module->desc->win_main) return 0;
    std::vector<char> line(cmdline.begin(), cmdline.end());
    line.push_back(0);
    return module->desc->win_main(instance, prev, line.data(), show);
  };
  return task_create(module->name, body, instance, module, out ? out : stdout, err ? err : stderr);
}

HINSTANCE session_start_program(const std::string& program, const std::string& cmdline, int show, FILE* out,
                                FILE* err, std::function<void(int)> on_exit) {
  return start_program(program.c_str(), cmdline, show, out, err, false, std::move(on_exit));
}

const char* load_error_text(UINT code) {
  switch (code) {
    case 0: return "Out of memory";
    case 2: return "File not found";
    case 3: return "Path not found";
    case 5: return "Attempt to dynamically link to a task";
    case 6: return "Library requires separate data segments for each task";
    case 8: return "Insufficient memory to start application";
    case 10: return "Incorrect Windows version";
    case 11: return "Invalid .EXE file";
    case 12: return "OS/2 application";
    case 13: return "DOS 4.0 application";
    case 14: return "Unknown .EXE type";
    case 15: return "Attempt to load a real-mode application";
    case 16: return "Attempt to load a second instance of an application with non-read-only data segments";
    case 19: return "Attempt to load a compressed executable file";
    case 20: return "Library initialization failed";
    case 21: return "Application requires 32-bit extensions";
    default: return code < 32 ? "Load error" : "";
  }
}

void module_hide(const std::string& module_name, bool hidden) {
  if (hidden) {
    hidden_modules().insert(upper(module_name));
  } else {
    hidden_modules().erase(upper(module_name));
  }
}

void module_heap_override(const std::string& module_name, int heap_size) {
  if (heap_size < 0) {
    heap_overrides().erase(upper(module_name));
  } else {
    heap_overrides()[upper(module_name)] = static_cast<WORD>(heap_size);
  }
}

}  // namespace win

using namespace win;

extern "C" {

void win_register_module(const WinModuleDescriptor* d) {
  if (!d) return;
  table().pending.push_back(d);
  table().resident.push_back(d);
}

void win_unregister_module(const WinModuleDescriptor* d) {
  auto& p = table().pending;
  p.erase(std::remove(p.begin(), p.end(), d), p.end());
  auto& r = table().resident;
  r.erase(std::remove(r.begin(), r.end(), d), r.end());
}

HINSTANCE LoadLibrary(LPCSTR file) {
  HINSTANCE h = load_module(file, false);
  if (h >= 32)
    if (Task* me = current_task()) me->libraries[h]++;
  return h;
}

void FreeLibrary(HINSTANCE h) {
  Module* m = find_module(h);
  if (!m || m->handle != h) return;
  if (Task* me = current_task()) {
    auto it = me->libraries.find(h);
    if (it != me->libraries.end() && --it->second <= 0) me->libraries.erase(it);
  }
  release_module(m);
}

FARPROC GetProcAddress(HINSTANCE h, LPCSTR name) {
  Module* m = find_module(h);
  if (!m || !name || !m->dl) return nullptr;
  std::string wanted;
  if (IS_INTRESOURCE(name)) {
    const WORD ordinal = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    if (!m->desc->ordinals) return nullptr;
    for (const WinOrdinal* o = m->desc->ordinals; o->name; ++o)
      if (o->ordinal == ordinal) wanted = o->name;
    if (wanted.empty()) return nullptr;
  } else {
    wanted = name;
  }
  auto it = m->exports.find(upper(wanted));
  if (it == m->exports.end()) return nullptr;
  return reinterpret_cast<FARPROC>(dlsym(m->dl, it->second.c_str()));
}

HMODULE GetModuleHandle(LPCSTR name) {
  if (!name) return 0;
  if (IS_INTRESOURCE(name)) {
    Module* m = find_module(static_cast<HANDLE>(reinterpret_cast<uintptr_t>(name)));
    return m ? m->handle : 0;
  }
  Module* m = find_module_by_name(base_name(name));
  return m ? m->handle : 0;
}

int GetModuleFileName(HINSTANCE h, LPSTR buffer, int size) {
  Module* m = find_module(h);
  if (!m || !buffer || size <= 0) return 0;
  const char* ext = m->desc->kind == WIN_MODULE_PROGRAM ? ".EXE" : ".DLL";
  std::string dos = "C:\\SUITE\\" + m->name + ext;
  lstrcpyn(buffer, dos.c_str(), size);
  return lstrlen(buffer);
}

int GetModuleUsage(HINSTANCE h) {
  Module* m = find_module(h);
  return m ? m->usage : 0;
}

HINSTANCE LoadModule(LPCSTR name, LPVOID params) {
  if (!name) return 2;
  const auto* p = static_cast<const LOADPARMS*>(params);
  std::string cmdline = p ? command_tail(p->lpszCmdLine) : std::string();
  int show = SW_SHOWNORMAL;
  if (p && p->lpShow && p->lpShow[0] >= 2) show = p->lpShow[1];
  return start_program(name, cmdline, show, nullptr, nullptr);
}

UINT WinExec(LPCSTR line, UINT show) {
  if (!line) return 2;
  std::string s(line);
  size_t start = s.find_first_not_of(' ');
  if (start == std::string::npos) return 2;
  size_t end = s.find(' ', start);
  std::string program = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
  std::string args = end == std::string::npos ? std::string() : s.substr(s.find_first_not_of(' ', end) == std::string::npos ? s.size() : s.find_first_not_of(' ', end));
  return start_program(program.c_str(), args, show, nullptr, nullptr);
}

BOOL FreeModule(HINSTANCE h) {
  FreeLibrary(h);
  return TRUE;
}

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }
void FreeProcInstance(FARPROC) {}

void FatalAppExit(UINT, LPCSTR text) {
  if (text) {
    std::string line = std::string("FatalAppExit: ") + text + "\n";
    OutputDebugString(line.c_str());
  }
  if (Task* me = current_task()) {
    if (!me->adopted) {
      me->killed = true;  // a catch (...) in the task does not keep it alive: the next scheduling point unwinds
      throw TaskKilled{};
    }
  }
}

DWORD GetVersion(void) { return 0x0A03; }  // Windows 3.10 (minor in the high byte of the low word)

}  // extern "C"
