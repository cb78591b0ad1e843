// The resource compiler: small scripts and their exact Windows 3.x bytes, errors with line numbers,
// the container, the text pixel format, and the command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pixmap.h"
#include "rc.h"
#include "resformat.h"

#include "layout_bytes.h"

namespace {

namespace fs = std::filesystem;
using namespace layout_bytes;

// The static local runs its lambda once, on the first call, so all tests in the process share one
// directory. The process id in the name keeps test processes running at the same time apart. Files
// written by one test stay there for the next, so a test must write the files it reads.
fs::path scratch_dir() {
  static fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("rc_test_" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// Removes the scratch directory when the tests end.
class ScratchCleanup : public ::testing::Environment {
 public:
  // The error_code overload reports a failed removal through ec instead of throwing, so a leftover
  // file cannot turn a passing run into a failure.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(scratch_dir(), ec);
  }
};
// The initialiser registers the environment before any test runs. GoogleTest takes ownership of
// the pointer, so nothing here may delete it.
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

// Binary mode keeps each "\n" as one byte, which the byte comparisons of file contents rely on.
// The stream closes on return, so the file is complete before the compiler opens it.
void write_text(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// The script goes in as text, and test.rc only lends its name: messages quote it, and its
// directory is where relative includes and pixel files are looked up. The bool result is dropped
// because callers judge success by r.errors.
rc::Result compile(const std::string& script, rc::Options opt = {}) {
  rc::Result r;
  fs::path file = scratch_dir() / "test.rc";
  rc::compile_text(script, file.string(), opt, r);
  return r;
}

// An id of 0 switches the lookup to the name, as in find(r, 5, 0, "d1") for the resource written
// D1; with any other id the name is ignored. The type is matched by number only. The first match
// wins, and the pointer refers into r.entries, so r must outlive it.
const resformat::Entry* find(const rc::Result& r, uint16_t type, uint16_t id, const std::string& name = {}) {
  for (auto& e : r.entries)
    if (e.type.id == type && (id ? e.name.id == id : resformat::names_equal(e.name.name, name))) return &e;
  return nullptr;
}

// Prints 16 bytes to a line. Each byte needs two hex digits, a separator and the terminating zero,
// four characters in all, so buf has room to spare.
std::string dump(const Bytes& v) {
  std::ostringstream o;
  for (size_t i = 0; i < v.size(); ++i) {
    char buf[8];
    snprintf(buf, sizeof buf, "%02x%s", v[i], (i + 1) % 16 ? " " : "\n");
    o << buf;
  }
  return o.str();
}

// ---- A table of scripts and the exact bytes of one resource -------------------------------------

struct Case {
  const char* label;
  const char* script;
  // The predefined Windows type number: 4 menu, 5 dialog, 6 string table block, 9 accelerators, 10
  // RCDATA. A user type uses its own number, such as 1000.
  uint16_t type;
  uint16_t id;          // or 0 with name
  const char* name;
  // Concatenated from the layout_bytes helpers: b gives bytes, w 16-bit and dw 32-bit
  // little-endian values, sz a string with its closing zero and raw a string without one.
  Bytes expected;
};

// WS_CHILD (0x40000000) | WS_VISIBLE (0x10000000), which every control in the table carries
// whatever style its statement gives. The cases OR in the rest, so that 0x00010000 is WS_TABSTOP
// and 0x00020000 WS_GROUP.
const uint32_t kChildVisible = 0x50000000;

// Dialog styles: with no STYLE the result is 0x80880000 (WS_POPUP | WS_BORDER | WS_SYSMENU), and
// CAPTION raises it to 0x80C80000. A STYLE statement replaces that default, and FONT adds
// DS_SETFONT (0x40), hence 0x80C000C0. Control styles are ORed onto defaults, with two exceptions:
// NOT WS_TABSTOP clears a default bit, leaving DEFPUSHBUTTON with 1, and a combo box kind replaces
// the default kind. CBS_DROPDOWN therefore gives 2, where ORing it with the default 1 would give
// 3.
std::vector<Case> cases() {
  // String ids are grouped by 16: id 18 falls in block 18 / 16 + 1 = 2, slot 2, and unused slots
  // are single zero length bytes. In menus 0x80 marks the last item of each level, so a checked
  // last item is 0x08 | 0x80 = 0x88, and a popup has a flags word but no id. RCDATA numbers take
  // 16 bits unless they end in L, and strings get no closing zero. Accelerator flags combine as 1
  // + 2 + 4 + 8 + 0x10 = 0x1F, with 0x80 on the last entry.
  return {
      {"dialog_minimal", "1 DIALOG 0, 0, 10, 20\nBEGIN\nEND\n", 5, 1, "",
       dw(0x80880000) + b({0}) + w({0, 0, 10, 20}) + b({0, 0, 0})},
      {"dialog_caption_adds_ws_caption", "1 DIALOG 1, 2, 3, 4\nCAPTION \"Cap\"\nBEGIN\nEND\n", 5, 1, "",
       dw(0x80C80000) + b({0}) + w({1, 2, 3, 4}) + b({0, 0}) + sz("Cap")},
      {"dialog_font_menu_class",
       "#define IDM 7\n"
       "D1 DIALOG 10, 20, 200, 100\n"
       "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION\n"
       "CAPTION \"Setup\"\n"
       "MENU IDM\n"
       "CLASS \"MyDlg\"\n"
       "FONT 8, \"Helv\"\n"
       "BEGIN\n"
       "  LTEXT \"&Name:\", -1, 4, 6, 30, 8\n"
       "END\n",
       5, 0, "d1",
       dw(0x80C000C0) + b({1}) + w({10, 20, 200, 100}) + b({0xFF}) + w({7}) + sz("MyDlg") + sz("Setup") + w({8}) +
           sz("Helv") + w({4, 6, 30, 8, 0xFFFF}) + dw(kChildVisible | 0x00020000) + b({0x82}) + sz("&Name:") +
           b({0})},
      {"dialog_menu_by_name",
       "1 DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP\nMENU MainMenu\nBEGIN\nEND\n", 5, 1, "",
       dw(0x80000000) + b({0}) + w({0, 0, 1, 1}) + sz("MainMenu") + b({0, 0})},
      {"dialog_controls",
       "1 DIALOG 0, 0, 100, 100\nSTYLE WS_CHILD\nBEGIN\n"
       "  RTEXT \"r\", 10, 1, 2, 3, 4\n"
       "  CTEXT \"c\", 11, 1, 2, 3, 4, SS_NOPREFIX\n"
       "  PUSHBUTTON \"p\", 12, 1, 2, 3, 4\n"
       "  DEFPUSHBUTTON \"d\", 13, 1, 2, 3, 4, NOT WS_TABSTOP\n"
       "  CHECKBOX \"k\", 14, 1, 2, 3, 4\n"
       "  AUTOCHECKBOX \"a\", 15, 1, 2, 3, 4\n"
       "  RADIOBUTTON \"o\", 16, 1, 2, 3, 4\n"
       "  AUTORADIOBUTTON \"u\", 17, 1, 2, 3, 4\n"
       "  GROUPBOX \"g\", 18, 1, 2, 3, 4\n"
       "  EDITTEXT 19, 1, 2, 3, 4, ES_PASSWORD\n"
       "  LISTBOX 20, 1, 2, 3, 4, LBS_SORT | WS_VSCROLL\n"
       "  COMBOBOX 21, 1, 2, 3, 4, CBS_DROPDOWNLIST\n"
       "  SCROLLBAR 22, 1, 2, 3, 4, SBS_VERT\n"
       "  ICON 5, 23, 1, 2\n"
       "  ICON \"AppIcon\", 24, 1, 2, 0, 0\n"
       "  CONTROL \"t\", 25, \"Edit\", ES_LEFT | WS_BORDER, 1, 2, 3, 4\n"
       "  CONTROL \"x\", 26, \"helvtext\", 0, 1, 2, 3, 4\n"
       "  CONTROL \"\", 27, BUTTON, BS_GROUPBOX, 1, 2, 3, 4\n"
       "END\n",
       5, 1, "",
       dw(0x40000000) + b({18}) + w({0, 0, 100, 100}) + b({0, 0, 0}) +
           w({1, 2, 3, 4, 10}) + dw(kChildVisible | 0x00020002) + b({0x82}) + sz("r") + b({0}) +
           w({1, 2, 3, 4, 11}) + dw(kChildVisible | 0x00020081) + b({0x82}) + sz("c") + b({0}) +
           w({1, 2, 3, 4, 12}) + dw(kChildVisible | 0x00010000) + b({0x80}) + sz("p") + b({0}) +
           w({1, 2, 3, 4, 13}) + dw(kChildVisible | 0x00000001) + b({0x80}) + sz("d") + b({0}) +
           w({1, 2, 3, 4, 14}) + dw(kChildVisible | 0x00010002) + b({0x80}) + sz("k") + b({0}) +
           w({1, 2, 3, 4, 15}) + dw(kChildVisible | 0x00010003) + b({0x80}) + sz("a") + b({0}) +
           w({1, 2, 3, 4, 16}) + dw(kChildVisible | 0x00010004) + b({0x80}) + sz("o") + b({0}) +
           w({1, 2, 3, 4, 17}) + dw(kChildVisible | 0x00000009) + b({0x80}) + sz("u") + b({0}) +
           w({1, 2, 3, 4, 18}) + dw(kChildVisible | 0x00000007) + b({0x80}) + sz("g") + b({0}) +
           w({1, 2, 3, 4, 19}) + dw(kChildVisible | 0x00810020) + b({0x81}) + b({0}) + b({0}) +
           w({1, 2, 3, 4, 20}) + dw(kChildVisible | 0x00A00003) + b({0x83}) + b({0}) + b({0}) +
           w({1, 2, 3, 4, 21}) + dw(kChildVisible | 0x00010003) + b({0x85}) + b({0}) + b({0}) +
           w({1, 2, 3, 4, 22}) + dw(kChildVisible | 0x00000001) + b({0x84}) + b({0}) + b({0}) +
           w({1, 2, 0, 0, 23}) + dw(kChildVisible | 0x00000003) + b({0x82, 0xFF}) + w({5}) + b({0}) +
           w({1, 2, 0, 0, 24}) + dw(kChildVisible | 0x00000003) + b({0x82}) + sz("AppIcon") + b({0}) +
           w({1, 2, 3, 4, 25}) + dw(kChildVisible | 0x00800000) + b({0x81}) + sz("t") + b({0}) +
           w({1, 2, 3, 4, 26}) + dw(kChildVisible) + sz("helvtext") + sz("x") + b({0}) +
           w({1, 2, 3, 4, 27}) + dw(kChildVisible | 0x00000007) + b({0x80}) + b({0}) + b({0})},
      {"combobox_kind_replaces_the_default",
       "1 DIALOG 0, 0, 10, 10\nSTYLE 0\nBEGIN\n"
       "  COMBOBOX 1, 1, 2, 3, 4\n"
       "  COMBOBOX 2, 1, 2, 3, 4, CBS_DROPDOWN | WS_VSCROLL\n"
       "  COMBOBOX 3, 1, 2, 3, 4, WS_VSCROLL\n"
       "END\n",
       5, 1, "",
       dw(0) + b({3}) + w({0, 0, 10, 10}) + b({0, 0, 0}) +
           w({1, 2, 3, 4, 1}) + dw(kChildVisible | 0x00010001) + b({0x85}) + b({0}) + b({0}) +
           w({1, 2, 3, 4, 2}) + dw(kChildVisible | 0x00210002) + b({0x85}) + b({0}) + b({0}) +
           w({1, 2, 3, 4, 3}) + dw(kChildVisible | 0x00210001) + b({0x85}) + b({0}) + b({0})},
      {"dialog_negative_coordinates", "1 DIALOG -1, -2, 3, 4\nSTYLE 0\nBEGIN\nEND\n", 5, 1, "",
       dw(0) + b({0}) + w({0xFFFF, 0xFFFE, 3, 4}) + b({0, 0, 0})},
      {"menu_popup_nested",
       "M MENU\nBEGIN\n"
       "  POPUP \"&File\"\n  BEGIN\n"
       "    MENUITEM \"&Open...\\tCtrl+O\", 101\n"
       "    MENUITEM SEPARATOR\n"
       "    POPUP \"&Recent\"\n    BEGIN\n      MENUITEM \"One\", 110, CHECKED\n    END\n"
       "    MENUITEM \"E&xit\", 102, GRAYED\n"
       "  END\n"
       "  MENUITEM \"&Help\", 200, HELP\n"
       "END\n",
       4, 0, "m",
       w({0, 0}) + w({0x0010}) + sz("&File") + w({0, 101}) + sz("&Open...\tCtrl+O") + w({0, 0}) + sz("") +
           w({0x0010}) + sz("&Recent") + w({0x0088, 110}) + sz("One") + w({0x0081, 102}) + sz("E&xit") +
           w({0x4080, 200}) + sz("&Help")},
      {"menu_flags",
       "2 MENU BEGIN MENUITEM \"a\", 1, INACTIVE, MENUBREAK MENUITEM \"b\", 2, MENUBARBREAK GRAYED CHECKED END\n", 4,
       2, "", w({0, 0}) + w({0x0042, 1}) + sz("a") + w({0x00A9, 2}) + sz("b")},
      {"menu_popup_last_at_top",
       "3 MENU BEGIN MENUITEM \"a\", 1 POPUP \"p\" BEGIN MENUITEM \"b\", 2 END END\n", 4, 3, "",
       w({0, 0}) + w({0, 1}) + sz("a") + w({0x0090}) + sz("p") + w({0x0080, 2}) + sz("b")},
      {"stringtable_block",
       "STRINGTABLE\nBEGIN\n  16, \"Hello\"\n  18 \"A\" \"B\"\n  31, \"tab\\there\"\nEND\n", 6, 2, "",
       b({5}) + raw("Hello") + b({0, 2}) + raw("AB") + b({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}) + raw("tab\there")},
      {"stringtable_merged_and_escapes",
       "STRINGTABLE BEGIN 1, \"say \"\"hi\"\"\" END\nSTRINGTABLE BEGIN 2, \"x\\\\y\\101\" END\n", 6, 1, "",
       b({0, 8}) + raw("say \"hi\"") + b({4}) + raw("x\\yA") + Bytes(13, 0)},
      {"rcdata_numbers_strings_bytes",
       "5 RCDATA\nBEGIN\n  1, -1, 0x1234, 2L, 0x12345678L, \"ab\", \"c\\0\", 'DE AD', 3 + 4 * 2, 1 | 6, (1 << 4)\nEND\n",
       10, 5, "",
       w({1, 0xFFFF, 0x1234}) + dw(2) + dw(0x12345678) + raw("ab") + b({'c', 0, 0xDE, 0xAD}) + w({11, 7, 16})},
      {"rcdata_named", "Form1 RCDATA { 1, 2 }\n", 10, 0, "FORM1", w({1, 2})},
      {"user_type_by_number_inline", "DB_STORAGE 1000 BEGIN \"V3.00\\0\", 1024 END\n", 1000, 0, "db_storage",
       sz("V3.00") + w({1024})},
      {"user_type_ordinal_name_via_define", "#define REQ_ONE 500\nREQ_ONE 10 { 3, 1, 3, 6, 1 }\n", 10, 500, "",
       w({3, 1, 3, 6, 1})},
      {"accelerators",
       "A ACCELERATORS\nBEGIN\n  \"^C\", 10\n  \"a\", 11, ASCII\n  VK_F1, 12, VIRTKEY, SHIFT, CONTROL, ALT, NOINVERT\n"
       "  \"x\", 13, VIRTKEY\nEND\n",
       9, 0, "a",
       b({0}) + w({3, 10}) + b({0}) + w({'a', 11}) + b({0x1F}) + w({0x70, 12}) + b({0x81}) + w({'X', 13})},
      {"preprocessor",
       "#define BASE 100\n"
       "#define NEXT (BASE + 1)\n"
       "#ifdef BASE\n"
       "#if NEXT == 101 && defined(BASE) && !defined(NOPE)\n"
       "7 RCDATA { NEXT, BASE * 2 /* inline */ }  // trailing\n"
       "#else\n"
       "7 RCDATA { 0 }\n"
       "#endif\n"
       "#elif 1\n"
       "#endif\n"
       "#ifndef BASE\n"
       "8 RCDATA { 0 }\n"
       "#else\n"
       "/* a comment over\n two lines */\n"
       "#endif\n",
       10, 7, "", w({101, 200})},
  };
}

class ScriptBytes : public ::testing::TestWithParam<Case> {};

// Only the one resource named by the case is compared, so a script may produce others without
// failing here.
TEST_P(ScriptBytes, ExactLayout) {
  const Case& c = GetParam();
  rc::Result r = compile(c.script);
  // The streamed message is evaluated only when the assertion fails, so errors[0] is never read
  // from an empty list.
  ASSERT_TRUE(r.errors.empty()) << r.errors[0].text();
  const resformat::Entry* e = find(r, c.type, c.id, c.name);
  ASSERT_NE(e, nullptr) << "resource not found";
  // Both dumps break lines at the same 16-byte steps, so the first differing byte can be found by
  // comparing them row by row.
  EXPECT_EQ(e->data, c.expected) << "got:\n" << dump(e->data) << "want:\n" << dump(c.expected);
}

// The label becomes the last part of the test name. GoogleTest accepts only letters, digits and
// underscores there, and labels must be unique within the table.
INSTANTIATE_TEST_SUITE_P(Table, ScriptBytes, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.label); });

// ---- Errors -------------------------------------------------------------------------------------

struct ErrorCase {
  const char* label;
  const char* script;
  // Counted from 1 in the script text, where each "\n" ends a line.
  int line;
  // Matched as a substring, so the wording around it may change without breaking the case.
  const char* message_part;
};

class ScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptErrors, FileLineMessage) {
  const ErrorCase& c = GetParam();
  rc::Result r = compile(c.script);
  ASSERT_EQ(r.errors.size(), 1u) << "no error";
  EXPECT_TRUE(r.entries.empty());
  const rc::Error& e = r.errors[0];
  // The error must carry the file name exactly as compile() passed it in, directory included.
  EXPECT_EQ(e.file, (scratch_dir() / "test.rc").string());
  EXPECT_EQ(e.line, c.line) << e.text();
  EXPECT_NE(e.message.find(c.message_part), std::string::npos) << e.text();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptErrors,
    ::testing::ValuesIn(std::vector<ErrorCase>{
        {"undefined_symbol", "1 DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"a\", IDC_NOPE, 1, 2, 3, 4\nEND\n", 3,
         "undefined symbol 'IDC_NOPE'"},
        {"missing_comma", "1 DIALOG 0 0, 1, 1\nBEGIN\nEND\n", 1, "expected ','"},
        {"missing_end", "1 MENU\nBEGIN\n  MENUITEM \"a\", 1\n", 4, "END"},
        {"empty_popup", "1 MENU\nBEGIN\n  POPUP \"a\"\n  BEGIN\n  END\nEND\n", 5, "empty POPUP"},
        {"duplicate_string", "STRINGTABLE\nBEGIN\n  1, \"a\"\n  1, \"b\"\nEND\n", 4, "defined twice"},
        {"unterminated_string", "STRINGTABLE\nBEGIN\n  1, \"abc\nEND\n", 3, "unterminated string"},
        {"unknown_control", "1 DIALOG 0, 0, 1, 1\nBEGIN\n\n  SLIDER 1, 2, 3, 4, 5\nEND\n", 4,
         "unknown control statement"},
        {"unterminated_if", "#ifdef X\n1 RCDATA { 1 }\n", 1, "#if without #endif"},
        {"else_without_if", "1 RCDATA { 1 }\n#else\n", 2, "#else without #if"},
        {"missing_include", "\n#include \"no_such_ids.h\"\n", 2, "cannot open include file"},
        {"missing_file", "\n\n1 ICON no_such_icon.txt\n", 3, "cannot open resource file"},
        {"word_too_wide", "1 RCDATA\nBEGIN\n  70000\nEND\n", 3, "does not fit 16 bits"},
        {"id_zero", "0 RCDATA { 1 }\n", 1, "out of range"},
        {"dialogex", "1 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n", 1, "not supported"},
        {"error_directive", "\n#error stop here\n", 2, "#error stop here"},
        {"division_by_zero", "1 RCDATA { 1 / 0 }\n", 1, "division by zero"},
    }),
    [](const ::testing::TestParamInfo<ErrorCase>& i) { return std::string(i.param.label); });

TEST(RcErrors, ErrorInIncludedHeaderNamesTheHeader) {
  write_text(scratch_dir() / "bad_ids.h", "#define A 1\n#if\n#endif\n");
  rc::Result r = compile("#include \"bad_ids.h\"\n");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].file, (scratch_dir() / "bad_ids.h").string());
  EXPECT_EQ(r.errors[0].line, 2);
}

TEST(RcErrors, ErrorInPixelFileNamesThePixelFile) {
  write_text(scratch_dir() / "bad_icon.txt", "color # black\npixels\n##\n#x\n");
  rc::Result r = compile("1 ICON bad_icon.txt\n");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].file, (scratch_dir() / "bad_icon.txt").string());
  EXPECT_EQ(r.errors[0].line, 4);
  EXPECT_NE(r.errors[0].message.find("undefined pixel character 'x'"), std::string::npos);
}

// ---- Names, duplicates, includes, files --------------------------------------------------------

TEST(Rc, DuplicateIdsAreBothKeptInOrder) {
  // Both resources have the same type and id. The compiler neither rejects the second nor merges
  // the two, so script order decides which one a first-match lookup finds.
  rc::Result r = compile("2000 RCDATA { 1 }\n2000 RCDATA { 2 }\n");
  ASSERT_TRUE(r.errors.empty());
  ASSERT_EQ(r.entries.size(), 2u);
  EXPECT_EQ(r.entries[0].data, w({1}));
  EXPECT_EQ(r.entries[1].data, w({2}));
}

// The C declarations in the header would be errors if they were read as resource statements. They
// have to be skipped while #define lines among them still take effect, and a macro with parameters
// must not stop the reading.
TEST(Rc, HeaderOfIdsIsReadForDirectivesOnly) {
  write_text(scratch_dir() / "ids.h",
             "#ifndef IDS_H\n#define IDS_H\n/* ids */\n#define IDD_ONE 101 // one\n"
             "#define MAKEID(x) ((x) + 1)\nint not_rc(void);\nstruct x { int y; };\n#endif\n");
  rc::Result r = compile("#include <windows.h>\n#include \"ids.h\"\nIDD_ONE RCDATA { IDD_ONE }\n");
  ASSERT_TRUE(r.errors.empty()) << r.errors[0].text();
  ASSERT_EQ(r.entries.size(), 1u);
  EXPECT_EQ(r.entries[0].name.id, 101);
  EXPECT_EQ(r.entries[0].data, w({101}));
  // Only ids.h is expected: windows.h is kept out of this list, and the script came in as text, so
  // no script file was read.
  ASSERT_EQ(r.dependencies.size(), 1u);
  EXPECT_EQ(r.dependencies[0], (scratch_dir() / "ids.h").string());
}

TEST(Rc, IncludeDirectoryOption) {
  fs::create_directories(scratch_dir() / "inc");
  write_text(scratch_dir() / "inc" / "other_ids.h", "#define OTHER 9\n");
  rc::Options opt;
  // The header sits in a subdirectory that the script's own directory does not cover, so the
  // angle-bracket include can succeed only through this option.
  opt.include_dirs.push_back((scratch_dir() / "inc").string());
  rc::Result r = compile("#include <other_ids.h>\nOTHER RCDATA { 1 }\n", opt);
  ASSERT_TRUE(r.errors.empty()) << r.errors[0].text();
  EXPECT_EQ(r.entries[0].name.id, 9);
}

TEST(Rc, UserTypeFromFileAndNamedTypes) {
  // Mostly zero bytes, so the later comparison with raw(dict) fails if the file is cut at the
  // first zero or read as text.
  std::string dict(512, '\0');
  dict.replace(0, 5, "V3.00");
  write_text(scratch_dir() / "storage.dbd", dict);
  // The resource name comes first and the type second, so DB_STORAGE is a name here and 1000 a
  // type. The file name is accepted with or without quotes.
  rc::Result r = compile("DB_STORAGE 1000 storage.dbd\nX MyType \"storage.dbd\"\n");
  ASSERT_TRUE(r.errors.empty()) << r.errors[0].text();
  ASSERT_EQ(r.entries.size(), 2u);
  EXPECT_EQ(r.entries[0].type.id, 1000);
  EXPECT_EQ(r.entries[0].name.name, "DB_STORAGE");
  EXPECT_EQ(r.entries[0].data, raw(dict));
  // A type given by name leaves the number at 0, so a lookup by type number cannot reach this
  // entry.
  EXPECT_EQ(r.entries[1].type.id, 0);
  EXPECT_EQ(r.entries[1].type.name, "MyType");
  // Both statements read the same file, which must be listed once.
  EXPECT_EQ(r.dependencies.size(), 1u);
}

TEST(Rc, MemoryFlags) {
  rc::Result r = compile("1 RCDATA PRELOAD FIXED { 1 }\n2 RCDATA { 1 }\n");
  ASSERT_TRUE(r.errors.empty());
  // PRELOAD adds its flag. FIXED still leaves PURE and DISCARDABLE set, so the result is not
  // simply the flags the script names.
  EXPECT_EQ(r.entries[0].flags, resformat::RES_PURE | resformat::RES_DISCARDABLE | resformat::RES_PRELOAD);
  EXPECT_EQ(r.entries[1].flags, resformat::RES_DEFAULT_FLAGS);
}

// ---- Pictures -----------------------------------------------------------------------------------

TEST(RcPictures, MonochromeBitmap) {
  write_text(scratch_dir() / "mono.txt",
             "// a 3x2 picture\ncolor # black\ncolor . white\npixels\n#.#\n.#.\n");
  rc::Result r = compile("Mono BITMAP mono.txt\n");
  ASSERT_TRUE(r.errors.empty()) << r.errors[0].text();
  const resformat::Entry* e = find(r, 2, 0, "mono");
  ASSERT_NE(e, nullptr);
  // BITMAPINFOHEADER, palette black/white, rows bottom-up padded to 4 bytes (1 = white).
  Bytes want = dw(40) + dw(3) + dw(2) + w({1, 1}) + dw(0) + dw(8) + dw(0) + dw(0) + dw(0) + dw(0) +
               b({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}) + b({0xA0, 0, 0, 0}) + b({0x40, 0, 0, 0});
  // With black 0 and white 1, the lower row ".#." is the bits 101, or 0xA0, and the upper row
  // "#.#" is 010, or 0x40. Each row fills 4 bytes, which gives the image size of 8 in the header.
  EXPECT_EQ(e->data, want) << dump(e->data);
}

TEST(RcPictures, SixteenColourBitmapUsesStandardPalette) {
  // All three colours belong to the standard sixteen, which selects 4 bits per pixel although only
  // three are used.
  write_text(scratch_dir() / "colour.txt", "color r red\ncolor g green\ncolor b blue\npixels\nrgb\n");
  rc::Result r = compile("1 BITMAP colour.txt\n");
  ASSERT_TRUE(r.errors.empty()) << r.errors[0].text();
  const Bytes& d = r.entries[0].data;
  // 40 bytes of header, 16 palette entries of 4 bytes, and one row: three pixels take 12 bits,
  // padded to 4 bytes.
  ASSERT_EQ(d.size(), 40u + 64u + 4u);
  EXPECT_EQ(d[14], 4);  // biBitCount
  // Palette entry 9 is red (B, G, R, 0).
  EXPECT_EQ(Bytes(d.begin() + 40 + 36, d.begin() + 40 + 40), b({0, 0, 0xFF, 0}));
  // red = 9, green (0x008000) = 2, blue = 12: nibbles 9 2 | C 0
  EXPECT_EQ(Bytes(d.begin() + 104, d.end()), b({0x92, 0xC0, 0, 0}));
}

TEST(RcPictures, EightBitBitmapForOtherColours) {
  // The first two colours are outside the standard sixteen, so the picture needs 8 bits per pixel.
  // Black is declared and used last to show that it still takes index 0.
  write_text(scratch_dir() / "eight.txt", "color a #123456\ncolor b #654321\ncolor c #000000\npixels\nabc\n");
  rc::Result r = compile("1 BITMAP eight.txt\n");
  ASSERT_TRUE(r.errors.empty()) << r.errors[0].text();
  const Bytes& d = r.entries[0].data;
  EXPECT_EQ(d[14], 8);
  // The palette holds just the three colours used, 12 bytes, so the pixels start at 40 + 12 = 52.
  // A reader has to take the count from this field, as 8 bits would otherwise imply 256 entries.
  EXPECT_EQ(resformat::get32(d.data() + 32), 3u);  // biClrUsed
  // Palette: black first, then in order of use.
  EXPECT_EQ(Bytes(d.begin() + 40, d.begin() + 52), b({0, 0, 0, 0, 0x56, 0x34, 0x12, 0, 0x21, 0x43, 0x65, 0}));
  // a is 1, b is 2 and c is black, 0; the last zero is padding.
  EXPECT_EQ(Bytes(d.begin() + 52, d.end()), b({1, 2, 0, 0}));
}

TEST(RcPictures, IconGroupAndImage) {
  write_text(scratch_dir() / "icon.txt",
             "size 2 2\ncolor # black\ncolor o white\ntransparent .\npixels\n#.\no#\n");
  rc::Result r = compile("AppIcon ICON icon.txt\n");
  ASSERT_TRUE(r.errors.empty()) << r.errors[0].text();
  // One ICON statement yields two entries, the image first and then the group that refers to it.
  // The script's name goes to the group, while the image gets an ordinal.
  ASSERT_EQ(r.entries.size(), 2u);
  const resformat::Entry& img = r.entries[0];
  const resformat::Entry& grp = r.entries[1];
  EXPECT_EQ(img.type.id, 3);
  EXPECT_EQ(img.name.id, 1);
  EXPECT_EQ(grp.type.id, 14);
  EXPECT_EQ(grp.name.name, "AppIcon");
  // The header gives height 4 for a picture 2 pixels high because it counts the XOR and AND masks
  // together. Each mask has two rows of 4 bytes, hence the size of 16. A transparent pixel is 0 in
  // the XOR mask and 1 in the AND mask.
  Bytes image = dw(40) + dw(2) + dw(4) + w({1, 1}) + dw(0) + dw(16) + dw(0) + dw(0) + dw(0) + dw(0) +
                b({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}) +
                b({0x80, 0, 0, 0}) + b({0x00, 0, 0, 0}) +  // XOR, bottom row first: "o#" then "#."
                b({0x00, 0, 0, 0}) + b({0x40, 0, 0, 0});   // AND: transparent at (1, 0)
  EXPECT_EQ(img.data, image) << dump(img.data);
  // The directory header is 0, type 1 for icons and a count of 1. The entry gives width, height
  // and colour count in bytes, then planes, bits, the image's byte size and, last, its ordinal,
  // which must match img.name.id.
  Bytes group = w({0, 1, 1}) + b({2, 2, 2, 0}) + w({1, 1}) + dw(uint32_t(image.size())) + w({1});
  EXPECT_EQ(grp.data, group) << dump(grp.data);
}

TEST(RcPictures, CursorHasHotspotFirst) {
  write_text(scratch_dir() / "cursor.txt", "hotspot 1 0\ncolor # black\ntransparent .\ninverse ~\npixels\n.#\n~.\n");
  rc::Result r = compile("Pointer CURSOR cursor.txt\nPointer2 CURSOR cursor.txt\n");
  ASSERT_TRUE(r.errors.empty()) << r.errors[0].text();
  // The entries run image, group, image, group, so index 2 is the second image. Using the same
  // pixel file twice does not share one image.
  ASSERT_EQ(r.entries.size(), 4u);
  const resformat::Entry& img = r.entries[0];
  EXPECT_EQ(img.type.id, 1);
  EXPECT_EQ(img.name.id, 1);
  EXPECT_EQ(r.entries[2].name.id, 2);  // each cursor image gets its own ordinal
  // The two hotspot words come before the bitmap header. An inverse pixel is 1 in both masks: the
  // lower row "~." gives XOR 0x80 and AND 0xC0, and the upper row ".#" gives XOR 0x00 and AND
  // 0x80.
  Bytes image = w({1, 0}) + dw(40) + dw(2) + dw(4) + w({1, 1}) + dw(0) + dw(16) + dw(0) + dw(0) + dw(0) + dw(0) +
                b({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}) + b({0x80, 0, 0, 0}) + b({0x00, 0, 0, 0}) +
                b({0xC0, 0, 0, 0}) + b({0x80, 0, 0, 0});
  EXPECT_EQ(img.data, image) << dump(img.data);
  // Type 2 marks cursors. Width and height are words here, and the height is the doubled 4, unlike
  // the icon group's plain 2. The byte size includes the 4 hotspot bytes.
  Bytes group = w({0, 2, 1}) + w({2, 4, 1, 1}) + dw(uint32_t(image.size())) + w({1});
  EXPECT_EQ(r.entries[1].data, group) << dump(r.entries[1].data);
}

TEST(RcPictures, DecodeRoundTrip) {
  pixmap::ParseError err;
  // Red, yellow and black are all in the standard sixteen, so the image is expected to come back
  // with 4 bits. The width of 3 leaves padding in each row, which decoding must drop.
  auto img = pixmap::parse_text("color r red\ncolor y yellow\ncolor k black\ntransparent .\npixels\nry.\nk.r\n", &err);
  ASSERT_TRUE(img) << err.message;
  std::vector<uint8_t> out;
  pixmap::Palette pal;
  ASSERT_TRUE(pixmap::encode_icon_image(*img, out, pal, nullptr));
  auto back = pixmap::decode_dib(out.data(), out.size(), true);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->bits, 4);
  // This compares every pixel, so the colour stored under a transparent pixel has to survive the
  // trip as well as the visible ones.
  EXPECT_EQ(back->rgb, img->rgb);
  EXPECT_EQ(back->mask, img->mask);
}

TEST(RcPictures, PixelFormatErrors) {
  pixmap::ParseError err;
  EXPECT_FALSE(pixmap::parse_text("color a red\npixels\naa\na\n", &err));
  EXPECT_EQ(err.line, 4);
  EXPECT_FALSE(pixmap::parse_text("color a chartreuse\n", &err));
  EXPECT_EQ(err.line, 1);
  // The size line declares 3 by 3 but the rows draw 2 by 2.
  EXPECT_FALSE(pixmap::parse_text("size 3 3\ncolor a red\npixels\naa\naa\n", &err));
  EXPECT_NE(err.message.find("does not match"), std::string::npos);
  // The picture is a single pixel, so a hotspot at (5, 5) lies outside it.
  EXPECT_FALSE(pixmap::parse_text("hotspot 5 5\ncolor a red\npixels\na\n", &err));
}

// ---- Container ----------------------------------------------------------------------------------

TEST(Container, WriteParseFind) {
  // Entries 0 and 2 share type 10 and name 5 so that the lookups below can tell which duplicate is
  // returned. Entry 1 has both a named type and a named resource.
  std::vector<resformat::Entry> in(3);
  in[0].type = resformat::ResId::ordinal(10);
  in[0].name = resformat::ResId::ordinal(5);
  in[0].data = {1, 2, 3};
  in[1].type = resformat::ResId::named("DbType");
  in[1].name = resformat::ResId::named("Dict");
  in[1].flags = 0x40;
  in[1].data = {9};
  in[2].type = resformat::ResId::ordinal(10);
  in[2].name = resformat::ResId::ordinal(5);
  in[2].data = {4};
  Bytes blob;
  ASSERT_TRUE(resformat::write(in, blob));
  // Header, then entry 0: size 3, flags, type 10, name 5, no names, data padded.
  Bytes head = raw("W16R") + w({1, 3}) + dw(uint32_t(blob.size())) + dw(3) + w({0x1030, 10, 5}) + b({0, 0}) +
               b({1, 2, 3, 0}) + dw(1) + w({0x40, 0, 0}) + b({6, 4}) + raw("DbTypeDict") + b({0, 0}) + b({9, 0, 0, 0});
  // Names are stored without a closing zero; their lengths, 6 and 4, come first. The 10 name bytes
  // are padded by 2 so that the data starts on a multiple of 4. Only the header and the first two
  // entries are compared here.
  EXPECT_EQ(Bytes(blob.begin(), blob.begin() + long(head.size())), head) << dump(blob);
  std::vector<resformat::EntryView> v;
  std::string err;
  ASSERT_TRUE(resformat::parse(blob.data(), blob.size(), v, &err)) << err;
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[1].type_name, "DbType");
  EXPECT_EQ(v[1].flags, 0x40);
  // The result is an index into v. A number of 0 means that the name decides, and names match
  // regardless of case.
  EXPECT_EQ(resformat::find(v, 0, "dbtype", 0, "DICT"), std::optional<size_t>(1));
  EXPECT_EQ(resformat::find(v, 10, {}, 0, "#5"), std::optional<size_t>(0));  // first of the two
  // A string of "#" and digits stands for an ordinal, for types as well as names.
  EXPECT_EQ(resformat::find(v, 0, "#10", 5, {}), std::optional<size_t>(0));
  EXPECT_EQ(resformat::find(v, 10, {}, 6, {}), std::nullopt);
  // The name must match in full; a prefix is not enough.
  EXPECT_EQ(resformat::find(v, 0, "DbTyp", 0, "Dict"), std::nullopt);
  // Truncations are refused, never read past the end.
  // (The last entry's data ends 3 bytes before its padding.)
  for (size_t cut = 1; cut + 3 < blob.size(); ++cut) {
    Bytes part(blob.begin(), blob.begin() + long(cut));
    // Bytes 8 to 11 hold the total size. Without this patch the old size would disagree with the
    // shortened length, and the checks on each entry's own lengths might never be reached. Writing
    // the low two bytes is enough, as the whole blob is only 72 bytes long.
    if (cut >= 12) {  // a container that claims the cut size
      part[8] = uint8_t(cut);
      part[9] = uint8_t(cut >> 8);
    }
    std::vector<resformat::EntryView> pv;
    EXPECT_FALSE(resformat::parse(part.data(), part.size(), pv)) << cut;
  }
  // No bytes at all counts as an empty container, not as a damaged one. v still holds three
  // entries from the parse above, so this also shows that parse clears its output.
  EXPECT_TRUE(resformat::parse(nullptr, 0, v));
  EXPECT_TRUE(v.empty());
}

// ---- Command line -------------------------------------------------------------------------------

std::string slurp(const fs::path& p) {
  // A file that cannot be opened gives an empty string, so a missing output shows up as a failed
  // content check in the caller.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RcCommandLine, CppOutputAndDepfile) {
  fs::path dir = scratch_dir() / "cli";
  fs::create_directories(dir / "inc");
  write_text(dir / "inc" / "cli_ids.h", "#define CLI_ID 3\n");
  write_text(dir / "s.rc", "#include \"cli_ids.h\"\nCLI_ID RCDATA { 0x4142 }\n");
  // The header lies in inc, not beside the script, so the run succeeds only if -I is honoured.
  std::string cmd = std::string(RC_BINARY) + " -I " + (dir / "inc").string() + " --cpp -o " + (dir / "out.cpp").string() +
                    " --depfile " + (dir / "out.d").string() + " " + (dir / "s.rc").string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string cpp = slurp(dir / "out.cpp");
  EXPECT_NE(cpp.find("extern \"C\" __attribute__((visibility(\"hidden\"), aligned(8))) const unsigned char "
                     "win_module_resources[]"),
            std::string::npos);
  // 12 bytes of container header, 12 of entry header, 2 of data and 2 of padding make 28.
  EXPECT_NE(cpp.find("extern \"C\" __attribute__((visibility(\"hidden\"))) const size_t win_module_resources_size = 28;"),
            std::string::npos)
      << cpp;
  // 0x4142 is stored low byte first.
  EXPECT_NE(cpp.find("0x42, 0x41,"), std::string::npos);
  std::string dep = slurp(dir / "out.d");
  // rfind with position 0 can match only at the very start, so this checks that the rule's target
  // is the output file.
  EXPECT_EQ(dep.rfind((dir / "out.cpp").string() + ":", 0), 0u) << dep;
  EXPECT_NE(dep.find((dir / "s.rc").string()), std::string::npos);
  EXPECT_NE(dep.find((dir / "inc" / "cli_ids.h").string()), std::string::npos);

  // Raw container output and -D.
  write_text(dir / "d.rc", "X RCDATA { VALUE }\n");
  // Without --cpp the output is the container itself. VALUE is defined nowhere in the script, so
  // the compile depends on -D, given here with no space before the name.
  cmd = std::string(RC_BINARY) + " -DVALUE=7 -o " + (dir / "out.bin").string() + " " + (dir / "d.rc").string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string bin = slurp(dir / "out.bin");
  std::vector<resformat::EntryView> v;
  ASSERT_TRUE(resformat::parse(reinterpret_cast<const unsigned char*>(bin.data()), bin.size(), v));
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(resformat::get16(v[0].data), 7);
}

TEST(RcCommandLine, ErrorExitAndMessage) {
  fs::path dir = scratch_dir() / "cli";
  // This succeeds if the directory already exists, so the test works alone as well as after the
  // other one.
  fs::create_directories(dir);
  write_text(dir / "bad.rc", "1 RCDATA\nBEGIN\n  NOPE\nEND\n");
  // The shell's 2> sends standard error to a file, where the message can be compared.
  std::string cmd = std::string(RC_BINARY) + " -o " + (dir / "bad.bin").string() + " " + (dir / "bad.rc").string() +
                    " 2> " + (dir / "err.txt").string();
  EXPECT_NE(std::system(cmd.c_str()), 0);
  // The whole of standard error is compared, so one line with file, line and message is all the
  // tool may print there.
  EXPECT_EQ(slurp(dir / "err.txt"), (dir / "bad.rc").string() + ":3: undefined symbol 'NOPE'\n");
  // A failed compile must leave no output file, or a build could take it for a finished result.
  EXPECT_FALSE(fs::exists(dir / "bad.bin"));
}

}  // namespace
