// The common dialogs: file names scripted and chosen in the shown dialog, the checks the flags ask
// for, the buffer-size rule, and PrintDlg handing back a printer DC.
#include <filesystem>

#include <win16/commdlg.h>

#include "user_fixture.h"

namespace win::test {
namespace {

class CommdlgTest : public UserTest {
 protected:
  OPENFILENAME ofn(char* file, DWORD size) {
    OPENFILENAME o{};
    o.lStructSize = sizeof o;
    o.lpstrFilter = "OidBrows File\0*.tre\0All Files\0*.*\0";
    o.nFilterIndex = 1;
    o.lpstrFile = file;
    o.nMaxFile = size;
    o.lpstrFileTitle = m_title;
    o.nMaxFileTitle = sizeof m_title;
    o.lpstrInitialDir = "C:\\TREES";
    o.lpstrDefExt = "tre";
    return o;
  }
  char m_title[32] = {};
};

TEST_F(CommdlgTest, ScriptedOpenGivesFullPathOffsetsAndTitle) {
  write_file(root() + "/c/trees/mib.tre", "x");
  char file[128] = "";
  OPENFILENAME o = ofn(file, sizeof file);
  o.Flags = OFN_FILEMUSTEXIST;
  filedlg_push_answer("mib");
  ASSERT_TRUE(GetOpenFileName(&o));
  EXPECT_STREQ(file, "C:\\TREES\\MIB.TRE");
  EXPECT_EQ(o.nFileOffset, 9u);
  EXPECT_EQ(o.nFileExtension, 13u);
  EXPECT_STREQ(m_title, "MIB.TRE");
  char cwd[128];
  _getcwd(cwd, sizeof cwd);
  EXPECT_STREQ(cwd, "C:\\TREES");
  const auto recs = filedlg_records();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].filter, "*.tre");
  EXPECT_TRUE(recs[0].ok);
}

TEST_F(CommdlgTest, FlagsRefuseMissingFilesAndAskBeforeReplacing) {
  write_file(root() + "/c/trees/old.tre", "x");
  char file[128] = "";
  OPENFILENAME o = ofn(file, sizeof file);
  o.Flags = OFN_FILEMUSTEXIST;
  filedlg_push_answer("missing.tre");
  EXPECT_FALSE(GetOpenFileName(&o));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  ASSERT_FALSE(msgbox_records().empty());
  o.Flags = OFN_OVERWRITEPROMPT;
  msgbox_push_answer(IDNO);
  filedlg_push_answer("old.tre");
  EXPECT_FALSE(GetSaveFileName(&o));
  filedlg_push_answer("old.tre");
  EXPECT_TRUE(GetSaveFileName(&o));  // the box's default: Yes
  filedlg_push_cancel();
  EXPECT_FALSE(GetSaveFileName(&o));
}

TEST_F(CommdlgTest, TooSmallBufferSaysHowMuchIsNeeded) {
  char file[8] = "";
  OPENFILENAME o = ofn(file, sizeof file);
  filedlg_push_answer("C:\\TREES\\LONGNAME.TRE");
  EXPECT_FALSE(GetSaveFileName(&o));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  EXPECT_EQ(static_cast<BYTE>(file[0]) | (static_cast<BYTE>(file[1]) << 8), 22);
  OPENFILENAME bad = o;
  bad.lStructSize = 4;
  EXPECT_FALSE(GetOpenFileName(&bad));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

TEST_F(CommdlgTest, ShownOpenDialogListsFilesAndTakesADoubleClick) {
  write_file(root() + "/c/trees/a.tre", "x");
  write_file(root() + "/c/trees/b.tre", "x");
  write_file(root() + "/c/trees/notes.txt", "x");
  char file[128] = "";
  OPENFILENAME o = ofn(file, sizeof file);
  int listed = 0;
  dialog_push_script([&](HWND dlg) {
    HWND files = GetDlgItem(dlg, 1120);
    listed = static_cast<int>(SendMessage(files, LB_GETCOUNT, 0, 0));
    RECT r;
    SendMessage(files, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    double_click_client(files, r.left + 4, r.top + 2);
    pump_messages();
  });
  ASSERT_TRUE(GetOpenFileName(&o));
  EXPECT_EQ(listed, 2);
  EXPECT_STREQ(file, "C:\\TREES\\B.TRE");
}

TEST_F(CommdlgTest, PrintDlgReturnsAPrinterDc) {
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDC;
  printdlg_push_answer(false);
  EXPECT_FALSE(PrintDlg(&pd));
  // The pages go to the host file set for the dialog, by default one numbered file per DC; a document
  // that names its own output goes there.
  struct Case {
    std::string output;
    const char* doc_output;
    std::string file;
  };
  const Case cases[] = {{"", nullptr, root() + "/print/print-1.pdf"},
                        {root() + "/out.pdf", nullptr, root() + "/out.pdf"},
                        {root() + "/out.pdf", "C:\\DOC.PDF", root() + "/c/doc.pdf"}};
  for (const Case& c : cases) {
    if (!c.output.empty()) printdlg_set_output(c.output);
    printdlg_push_answer(true);
    ASSERT_TRUE(PrintDlg(&pd)) << c.file;
    ASSERT_NE(pd.hDC, 0);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_NE(pd.hDevMode, 0);
    DOCINFO di{};
    di.cbSize = sizeof di;
    di.lpszDocName = "TEST";
    di.lpszOutput = c.doc_output;
    ASSERT_GT(StartDoc(pd.hDC, &di), 0) << c.file;
    StartPage(pd.hDC);
    TextOut(pd.hDC, 100, 100, "page", 4);
    EndPage(pd.hDC);
    EndDoc(pd.hDC);
    EXPECT_EQ(read_file(c.file).rfind("%PDF", 0), 0u) << c.file;
    DeleteDC(pd.hDC);
    GlobalFree(pd.hDevMode);
    pd.hDevMode = 0;
  }
}

}  // namespace
}  // namespace win::test
