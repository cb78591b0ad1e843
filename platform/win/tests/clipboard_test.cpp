// The clipboard: who may open it, ownership, data blocks handed over, and registered formats.
#include <gtest/gtest.h>

#include <cstring>

#include <windows.h>
#include <win16/session.h>

#include "clipboard_internal.h"

namespace {

// Drives the clipboard calls as two windows would, checking after each step who has it open, who
// owns it and which memory blocks are still alive. Each test runs between two resets, and the
// count of global blocks taken in SetUp must be reached again after the reset in TearDown. A block
// left on the clipboard is thus the clipboard's to free, while one that a test allocates and never
// hands over would fail the count.
class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    win::clipboard_reset();
    blocks_before_ = win::memory_global_blocks();
  }
  void TearDown() override {
    win::clipboard_reset();
    EXPECT_EQ(win::memory_global_blocks(), blocks_before_);
  }
  static HGLOBAL text_block(const char* text) {
    // The extra byte is for the terminating zero: "hello" needs 5 + 1 = 6 bytes.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, std::strlen(text) + 1);
    std::strcpy(static_cast<char*>(GlobalLock(h)), text);
    GlobalUnlock(h);
    return h;
  }
  size_t blocks_before_ = 0;
};

constexpr HWND kWriter = 0x101;
constexpr HWND kReader = 0x202;

TEST_F(Clipboard, OnlyOneWindowHasItOpen) {
  EXPECT_TRUE(OpenClipboard(kWriter));
  EXPECT_FALSE(OpenClipboard(kReader));
  EXPECT_TRUE(OpenClipboard(kWriter));  // the same window again
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_TRUE(OpenClipboard(kReader));
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(Clipboard, DataPassesBetweenProgramsAndBelongsToTheClipboard) {
  HGLOBAL text = text_block("hello");
  // The refusal must leave the block alive and with the caller, since the same handle is handed
  // over again below.
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), 0);  // not open
  ASSERT_TRUE(OpenClipboard(kWriter));
  // Emptying, not opening, makes the window the owner; the reader further down has it open while
  // the writer still owns it.
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), kWriter);
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
  EXPECT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));  // needs no open clipboard
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(CountClipboardFormats(), 1);
  EXPECT_EQ(GetClipboardData(CF_TEXT), 0);  // reading needs it open

  ASSERT_TRUE(OpenClipboard(kReader));
  HANDLE got = GetClipboardData(CF_TEXT);
  ASSERT_EQ(got, text);
  EXPECT_STREQ(static_cast<char*>(GlobalLock(got)), "hello");
  GlobalUnlock(got);
  EXPECT_EQ(GetClipboardOwner(), kWriter);  // reading does not take ownership

  // Replacing a format frees the block it had; emptying frees every block.
  HGLOBAL second = text_block("second");
  EXPECT_EQ(SetClipboardData(CF_TEXT, second), second);
  EXPECT_EQ(GlobalSize(text), 0u);
  EXPECT_EQ(GlobalLock(text), nullptr);
  EXPECT_EQ(CountClipboardFormats(), 1);
  EXPECT_NE(GlobalLock(second), nullptr);  // left locked by a careless program: freed all the same
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), kReader);
  EXPECT_EQ(GlobalSize(second), 0u);
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), 0);  // a freed block is refused
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(EmptyClipboard());  // not open
}

TEST_F(Clipboard, RegisteredFormatsAreNamedWithoutCase) {
  UINT mib = RegisterClipboardFormat("MibObjectFormat");
  EXPECT_GE(mib, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("MIBOBJECTFORMAT"), mib);
  UINT other = RegisterClipboardFormat("Other");
  EXPECT_GE(other, 0xC000u);
  EXPECT_NE(other, mib);
  // Zero marks failure and cannot be mistaken for a format, as registered ones start at 0xC000.
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
  EXPECT_EQ(RegisterClipboardFormat(nullptr), 0u);

  ASSERT_TRUE(OpenClipboard(kWriter));
  EmptyClipboard();
  HGLOBAL record = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 691);
  HGLOBAL name = text_block("sysDescr");
  EXPECT_EQ(SetClipboardData(mib, record), record);
  EXPECT_EQ(SetClipboardData(CF_TEXT, name), name);
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_EQ(GetClipboardData(mib), record);
  // The size must come back to the byte: rounding up to a multiple of 16 would give 704.
  EXPECT_EQ(GlobalSize(GetClipboardData(mib)), 691u);
  // Both blocks stay on the clipboard, so the reset in TearDown has to free them for the count to
  // match.
  CloseClipboard();
}

}  // namespace
