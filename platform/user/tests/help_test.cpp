// The help program's stand-in: WinHelp opens one window per help file that names the file and the
// topic and shows the topic's text from the text file beside the help file (the ones a fresh root
// ships in C:\OV\HELP), says so when there is none, and closes on HELP_QUIT.
#include <filesystem>
#include <string>

#include "user_fixture.h"

namespace win::test {
namespace {

class HelpTest : public UserTest {
 protected:
  HWND window() {
    HWND h = CreateWindow("UserTestParent", "System Group", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, 0, 0,
                          0, nullptr);
    pump_messages();
    return h;
  }
  static std::string text_of(HWND help) {
    char buf[2048] = "";
    GetDlgItemText(help, 100, buf, sizeof buf);
    return buf;
  }
};

TEST_F(HelpTest, AHelpCallOpensTheHelpWindowWithTheTopicsText) {
  ASSERT_TRUE(session_root_init(session_root()));  // the help texts of a fresh root
  HWND w = window();
  struct Case {
    const char* what;
    const char* file;
    UINT command;
    DWORD topic;
    const char* shows;
  };
  const Case cases[] = {
      {"a topic", "C:\\OV\\HELP\\QUORVEL.HLP", HELP_CONTEXT, 498, "Topic: 498\r\n\r\nSystem Group\r\nShows the agent"},
      {"the contents", "C:\\OV\\HELP\\QUORVEL.HLP", HELP_INDEX, 0, "Topic: Contents\r\n\r\nHelp for the windows"},
      {"a topic the text lacks", "C:\\OV\\HELP\\QUORVEL.HLP", HELP_CONTEXT, 9999, "There is no help text for this topic."},
      {"a file without text", "C:\\OV\\HELP\\NOTHERE.HLP", HELP_CONTEXT, 1,
       "There is no help text: C:\\OV\\HELP\\NOTHERE.TXT is not in the help directory."},
      {"another file's topic", "C:\\OV\\HELP\\SPANVIEW.HLP", HELP_CONTEXT, 5273, "Spanning Tree\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WinHelp(w, c.file, c.command, c.topic));
    pump_messages();
    std::string title = std::string("Help - ") + (c.file + std::string(c.file).find_last_of('\\') + 1);
    HWND help = FindWindow("#HelpWindow", title.c_str());
    ASSERT_NE(help, 0);
    EXPECT_TRUE(IsWindowVisible(help));
    EXPECT_EQ(GetActiveWindow(), help);
    const std::string text = text_of(help);
    EXPECT_EQ(text.rfind(std::string("Help file: ") + c.file + "\r\n", 0), 0u) << text;
    EXPECT_NE(text.find(c.shows), std::string::npos) << text;
  }
  // One window per help file: a new topic replaces the page; HELP_SETINDEX leaves it; HELP_QUIT closes it.
  HWND quorvel = FindWindow("#HelpWindow", "Help - QUORVEL.HLP");
  WinHelp(w, "C:\\OV\\HELP\\QUORVEL.HLP", HELP_CONTEXT, 553);
  WinHelp(w, "C:\\OV\\HELP\\QUORVEL.HLP", HELP_SETINDEX, 0xFFFF);
  pump_messages();
  EXPECT_EQ(FindWindow("#HelpWindow", "Help - QUORVEL.HLP"), quorvel);
  EXPECT_NE(text_of(quorvel).find("Net To Media Table"), std::string::npos);
  std::filesystem::create_directories(USER_SCREENSHOT_DIR);
  screen_refresh();
  EXPECT_TRUE(screenshot_png(std::string(USER_SCREENSHOT_DIR) + "/help-window.png", quorvel));
  WinHelp(w, "c:\\ov\\help\\quorvel.hlp", HELP_QUIT, 0);
  pump_messages();
  EXPECT_FALSE(IsWindow(quorvel));
  EXPECT_NE(FindWindow("#HelpWindow", "Help - SPANVIEW.HLP"), 0) << "the other file's window stays";
}

}  // namespace
}  // namespace win::test
