// FORMPACK's resources against the table they are generated from: every form reads back, through the
// reader CREATECHILDREN uses, with the table's size, caption and children; the texts load by id, and
// ids beside the table are not found. The table reader's refusals.
#include <array>
#include <cctype>
#include <sstream>

#include "formtable.h"
#include "forms_format.h"
#include "util_session.h"

namespace {

class FormpackTest : public util_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    m_lib = load("formpack.dll");
    ASSERT_GE(m_lib, 32);
    auto t = formpack::read_table_file(FORMPACK_TABLE);
    ASSERT_TRUE(t);
    m_table = *t;
  }
  std::optional<handylib::forms::WindowForm> resource_form(const std::string& name) {
    LPCSTR res = std::isdigit(static_cast<unsigned char>(name[0])) ? MAKEINTRESOURCE(std::stoi(name)) : name.c_str();
    HRSRC found = FindResource(m_lib, res, RT_RCDATA);
    if (!found) return std::nullopt;
    HGLOBAL h = LoadResource(m_lib, found);
    const auto* data = static_cast<const uint8_t*>(LockResource(h));
    auto form = handylib::forms::parse_window_form(data, SizeofResource(m_lib, found));
    UnlockResource(h);
    FreeResource(h);
    return form;
  }
  HINSTANCE m_lib = 0;
  formpack::Table m_table;
};

TEST_F(FormpackTest, EveryFormReadsBackAsTheTableWritesIt) {
  ASSERT_EQ(m_table.forms.size(), 14u);
  for (const auto& f : m_table.forms) {
    auto got = resource_form(f.name);
    ASSERT_TRUE(got) << "form " << f.name;
    EXPECT_EQ(got->width, f.width) << f.name;
    EXPECT_EQ(got->height, f.height) << f.name;
    EXPECT_EQ(got->caption, f.caption) << f.name;
    ASSERT_EQ(got->children.size(), f.children.size()) << f.name;
    for (size_t i = 0; i < f.children.size(); ++i) {
      const auto& want = f.children[i];
      const auto& c = got->children[i];
      const auto cs = formpack::class_of(want.kind);
      EXPECT_EQ(c.id, want.id) << f.name << " child " << i;
      EXPECT_EQ(c.class_name, cs.class_name) << f.name << " " << want.id;
      EXPECT_EQ(c.style, cs.style) << f.name << " " << want.id;
      EXPECT_EQ(c.text, formpack::initial_text(want)) << f.name << " " << want.id;
      EXPECT_EQ((std::array{c.x, c.y, c.cx, c.cy}), (std::array{want.x, want.y, want.cx, want.cy})) << f.name << " " << want.id;
    }
  }
}

TEST_F(FormpackTest, TheInterfaceFormHoldsWhatItsWindowReads) {
  auto f = resource_form("1401");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->caption, "Interface Group");
  EXPECT_EQ(f->children.size(), 43u);
  const auto& admin = f->children[36];
  EXPECT_EQ(admin.id, 236);
  EXPECT_EQ(admin.class_name, "shadow");
  EXPECT_EQ(admin.text, "Admin Status");
  EXPECT_EQ(f->children[0].text, " ") << "value fields start with one blank";
  EXPECT_EQ(f->children[0].style & 3, 2u) << "values are right-aligned";
  EXPECT_FALSE(resource_form("1414")) << "no form beside the table";
}

TEST_F(FormpackTest, TextsLoadByIdAndIdsBesideTheTableAreMissing) {
  EXPECT_EQ(m_table.texts.size(), 82u);
  char buf[128];
  for (const auto& t : m_table.texts) {
    ASSERT_GT(LoadString(m_lib, t.id, buf, sizeof buf), 0) << t.id;
    EXPECT_EQ(std::string(buf), t.text) << t.id;
  }
  for (UINT missing : {849u, 873u, 913u, 955u, 972u, 997u, 1013u, 1254u})
    EXPECT_EQ(LoadString(m_lib, missing, buf, sizeof buf), 0) << missing;
}

TEST(FormTable, MalformedLinesAreRefusedWithTheirNumber) {
  struct Case {
    const char* what;
    const char* text;
    int line;
  };
  const Case cases[] = {
      {"child before any form", "200 label 1 2 3 4\n", 1},
      {"unknown kind", "form 1 2 2 \"x\"\n200 knob 1 2 3 4\n", 2},
      {"text not closed", "form 1 2 2 \"x\"\n# note\n200 label 1 2 3 4 \"open\n", 3},
      {"caption missing", "form 1 2 2\n", 1},
      {"too few numbers", "form 1 2 2 \"x\"\n200 label 1 2 3\n", 2},
      {"string without id", "string \"x\"\n", 1},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    int bad = 0;
    EXPECT_FALSE(formpack::read_table(in, &bad)) << c.what;
    EXPECT_EQ(bad, c.line) << c.what;
  }
  std::istringstream fine("form 7 10 20 \"Say \"\"hi\"\"\"\n5 value 1 2 3 4\n6 label 1 2 3 4 \"a b \"\n");
  auto t = formpack::read_table(fine);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->forms[0].caption, "Say \"hi\"");
  EXPECT_EQ(formpack::initial_text(t->forms[0].children[0]), " ");
  EXPECT_EQ(t->forms[0].children[1].text, "a b ");
}

}  // namespace
