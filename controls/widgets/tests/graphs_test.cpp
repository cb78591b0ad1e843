// The bar, line and pie graphs and their arithmetic: auto-ranging, smoothing, the value text and the
// filled band read back from the screen, the value queues, the line graph's series and labels, and
// the pie's slices, with golden images of each.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "widgets_fixture.h"

namespace {

using namespace widgets_test;

// Parts of a graph are found by exact colour match, so each band, slice or line under test needs a
// colour that its surroundings do not use.
constexpr COLORREF BLACK = RGB(0, 0, 0), RED = RGB(255, 0, 0), GREEN = RGB(0, 128, 0), BLUE = RGB(0, 0, 255);

// Draws its window text the way a bar graph draws its value: the Helv font, right-aligned and
// centred on one line in the rectangle given by its window words (left, width).
LRESULT CALLBACK reference_text_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Erasing is left to the default handler, which fills the window with the class brush before the
  // text goes on top.
  if (msg != WM_PAINT) return DefWindowProc(h, msg, wp, lp);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  // The font and the DrawText flags must stay the same as the bar graph's own. Any difference
  // shows up as differing pixels in expect_text.
  HFONT font = CreateFont(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Helv");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  RECT r;
  GetClientRect(h, &r);
  // The window word holds the left edge of the text column in client pixels, and the right edge
  // stays that of the client area. The cast restores the sign, because GetWindowWord returns an
  // unsigned value.
  r.left = static_cast<int16_t>(GetWindowWord(h, 0));
  char text[32] = {};
  GetWindowText(h, text, sizeof text);
  DrawText(dc, text, -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  // The old font goes back first, since a font must not be deleted while it is selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(font);
  EndPaint(h, &ps);
  return 0;
}

// Expected sizes are worked out from the metrics of the widgets' own font, measured in SetUp, so
// the tests do not depend on fixed pixel widths for the text. Positions are then checked by
// reading pixels back from the windows.
class GraphsTest : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = reference_text_proc;
    // Two extra bytes make room for the one word that reference_text_proc reads at offset 0.
    wc.cbWndExtra = 2;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "ReferenceText";
    RegisterClass(&wc);
    // An information context is enough to measure a font, as nothing is drawn with it.
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HFONT font = W(HELVTEXT_CREATE_FONT)();
    HGDIOBJ old = SelectObject(ic, font);
    GetTextMetrics(ic, &m_tm);
    SelectObject(ic, old);
    DeleteObject(font);
    DeleteDC(ic);
  }
  // Creates a visible red bar graph, 20 pixels high, and pumps messages so it has been painted
  // before a test reads it. Tests that show several at once pass different ids and y positions to
  // keep them from overlapping.
  HWND bar(DWORD style, int id = 1, int y = 10, int cx = 200) {
    HWND h = W(BARGRAPH_CREATE)(0, parent(320, 260), static_cast<int16_t>(id), 10, static_cast<int16_t>(y),
                                static_cast<int16_t>(cx), 20, style | WS_VISIBLE, RED);
    win::pump_messages();
    return h;
  }
  // The expected width of the value text at the right end: five average characters and 5 pixels.
  // The band gets what is left of it, less 2 pixels.
  int column() const { return 5 * m_tm.tmAveCharWidth + 5; }
  int band() const { return m_tm.tmAscent - 1; }
  // The bar graph's text column shows exactly `text` as the reference draws it.
  void expect_text(HWND graph, const std::string& text, int column_width) {
    RECT r;
    GetClientRect(graph, &r);
    // The reference window has the graph's client size, so the same x and y address matching
    // pixels in both. It sits at y = 200, below the graphs.
    HWND ref = CreateWindow("ReferenceText", text.c_str(), WS_CHILD | WS_VISIBLE, 10, 200, r.right, r.bottom, parent(), 0, 0,
                            nullptr);
    SetWindowWord(ref, 0, static_cast<WORD>(r.right - column_width));
    // Creation may already have painted the text with a left edge of 0, so the window is redrawn
    // once the real edge is in its window word.
    InvalidateRect(ref, nullptr, TRUE);
    win::pump_messages();
    int differ = 0;
    for (int y = 0; y < r.bottom; ++y)
      for (int x = r.right - column_width; x < r.right; ++x) differ += pixel(graph, x, y) != pixel(ref, x, y);
    EXPECT_EQ(differ, 0) << "the text shown is not " << text;
    DestroyWindow(ref);
  }
  // The filled length of the band in its middle row.
  int filled(HWND graph) {
    RECT r;
    GetClientRect(graph, &r);
    // One row through the middle is enough to measure the length. Both returned columns belong to
    // the band, hence the + 1, and a negative first column means that no red was found.
    const int mid = r.bottom / 2;
    const auto cols = columns_with(graph, RECT{0, mid, r.right, mid + 1}, RED);
    return cols.first < 0 ? 0 : cols.second - cols.first + 1;
  }
  TEXTMETRIC m_tm{};
};

TEST_F(GraphsTest, AutoRangingFollowsTheOneTwoFiveSeries) {
  HWND h = bar(BARGRAPH_AUTORANGE);
  // The range is the smallest of 10, 20, 50, 100 and so on that holds the value, so 45 gives 50
  // and an exact 10 stays at 10. Above 2000000000 the next step, 5000000000, would not fit in 32
  // bits, and the largest DWORD is used. Going from 999 to 0 on the same graph shows that the
  // range also falls at once when smoothing is off.
  for (auto [value, range] : {std::pair<DWORD, DWORD>{7, 10}, {11, 20}, {45, 50}, {101, 200}, {999, 1000}, {0, 10}, {10, 10},
                              {21, 50}, {51, 100}, {1000000000, 1000000000}, {1000000001, 2000000000},
                              {2000000001, 0xFFFFFFFF}, {0xFFFFFFFF, 0xFFFFFFFF}}) {
    W(BARGRAPH_VALUE_SET)(h, value);
    EXPECT_EQ(SendMessage(h, BARGRAPH_MSG_RANGE_GET, 0, 0), static_cast<LRESULT>(range)) << value;
  }
  // Without the style the range stays where it was set.
  HWND fixed = bar(0, 2, 40);
  W(BARGRAPH_VALUE_SET)(fixed, 5000);
  EXPECT_EQ(SendMessage(fixed, BARGRAPH_MSG_RANGE_GET, 0, 0), 10);
  // Each call answers with the range before it. The first reports the initial 10, and the second
  // reports the 10 that the 0 was turned into.
  EXPECT_EQ(W(BARGRAPH_RANGE_SET)(fixed, 0), 10u) << "the old range";
  EXPECT_EQ(W(BARGRAPH_RANGE_SET)(fixed, 300), 10u) << "0 means 10";
  EXPECT_EQ(W(BARGRAPH_VALUE_GET)(fixed), 5000u);
  EXPECT_EQ(W(BARGRAPH_VALUE_SET)(fixed, 7), 5000u) << "the old value";
}

TEST_F(GraphsTest, SmoothingShrinksTheRangeStepByStepNeverBelowTheValue) {
  HWND h = bar(BARGRAPH_AUTORANGE | BARGRAPH_SMOOTH);
  // Setting the range also restarts the smoothed maximum at 1000, and the decay is counted from
  // there.
  W(BARGRAPH_RANGE_SET)(h, 1000);
  W(BARGRAPH_VALUE_SET)(h, 10);
  EXPECT_EQ(SendMessage(h, BARGRAPH_MSG_RANGE_GET, 0, 0), 1000) << "smoothed maximum 876: still 1000";
  std::vector<LRESULT> ranges{1000};
  for (int i = 0; i < 200; ++i) {
    W(BARGRAPH_VALUE_SET)(h, 10);
    const LRESULT r = SendMessage(h, BARGRAPH_MSG_RANGE_GET, 0, 0);
    // Only changes are recorded, so the list shows each range once and would reveal a skipped or
    // repeated step.
    if (r != ranges.back()) ranges.push_back(r);
  }
  EXPECT_EQ(ranges, (std::vector<LRESULT>{1000, 500, 200, 100, 50, 20, 10}));
  // From 1000 the smoothed maximum goes 876, 767, ...: the range halves once it is at most 500.
  W(BARGRAPH_RANGE_SET)(h, 1000);
  int steps = 0;
  // The cap of 50 ends the loop if the range never drops, and the comparison with the model then
  // fails.
  while (SendMessage(h, BARGRAPH_MSG_RANGE_GET, 0, 0) == 1000 && steps < 50) {
    W(BARGRAPH_VALUE_SET)(h, 10);
    ++steps;
  }
  // The same decay in integer arithmetic: seven eighths of the old maximum plus an eighth of the
  // value, each division truncated. It runs 1000, 876, 764, 666, 582, 505, 442, so the range may
  // leave 1000 at the sixth value.
  DWORD m = 1000;
  int want = 0;
  while (m > 500) m = m / 8 * 7 + 10 / 8, ++want;
  EXPECT_EQ(steps, want);
  W(BARGRAPH_VALUE_SET)(h, 600);
  EXPECT_EQ(SendMessage(h, BARGRAPH_MSG_RANGE_GET, 0, 0), 1000) << "a value above the range raises it at once";
  W(BARGRAPH_VALUE_SET)(h, 999);
  EXPECT_EQ(SendMessage(h, BARGRAPH_MSG_RANGE_GET, 0, 0), 1000);
}

TEST_F(GraphsTest, TheValueTextScalesToThousandsAndMillions) {
  struct Case {
    DWORD value;
    DWORD style;
    const char* shown;
  };
  // Five digits are shown as they are, and larger values are rounded to thousands. 9999499 still
  // rounds to 9999K, while 9999500 would become 10000K and moves on to 10M. The largest DWORD is
  // truncated to 4294M, because adding the rounding half would overflow.
  const Case cases[] = {{0, 0, "0"},           {99999, 0, "99999"},          {123456, 0, "123K"},
                        {9999499, 0, "9999K"}, {9999500, 0, "10M"},          {0xFFFFFFFF, 0, "4294M"} /* no rounding where it would overflow */,
                        {123456, BARGRAPH_RAWTEXT, "123456"}};
  for (const Case& c : cases) {
    // The style is fixed at creation, so each row builds its own graph and destroys it before the
    // next one takes the same place.
    HWND h = bar(c.style);
    W(BARGRAPH_VALUE_SET)(h, c.value);
    win::pump_messages();
    // Raw text gets a column twice as wide, since a full value can need up to ten digits.
    expect_text(h, c.shown, c.style & BARGRAPH_RAWTEXT ? 2 * column() : column());
    DestroyWindow(h);
  }
}

TEST_F(GraphsTest, TheBandIsFilledInProportionAndAtLeastOnePixel) {
  const int width = 200 - column() - 2;
  struct Case {
    DWORD range, value;
    int want;
  };
  // The length is value times width over range, rounded to nearest by adding half the range. A
  // value of 1 in 1000 would round to nothing but still shows one pixel, while 0 shows none.
  // Values beyond the range stop at the full width.
  const Case cases[] = {{1000, 1, 1},          {1000, 0, 0},        {1000, 500, (500 * width + 500) / 1000},
                        {1000, 1000, width},   {1000, 5000, width}, {2000000, 1000000, width / 2 + (width % 2)},
                        {100, 33, (33 * width + 50) / 100}};
  for (const Case& c : cases) {
    HWND h = bar(0);
    W(BARGRAPH_RANGE_SET)(h, c.range);
    W(BARGRAPH_VALUE_SET)(h, c.value);
    win::pump_messages();
    EXPECT_EQ(filled(h), c.want) << c.value << " of " << c.range;
    // The three leftmost columns are enough to measure the height, because even a one-pixel band
    // begins there.
    const auto rows = rows_with(h, RECT{0, 0, 3, 20}, RED);
    if (c.want) {
      EXPECT_EQ(rows.second - rows.first + 1, band()) << "band height";
      EXPECT_EQ(rows.first, (20 - band()) / 2) << "centred";
    }
    DestroyWindow(h);
  }
  HWND notext = bar(BARGRAPH_NOTEXT);
  W(BARGRAPH_VALUE_SET)(notext, 10);
  win::pump_messages();
  // The value 10 fills the initial range of 10, and without a text column the band spans all 200
  // pixels.
  EXPECT_EQ(filled(notext), 200) << "no text column";
  // The new colour must appear without an explicit InvalidateRect, so the message itself has to
  // cause the repaint.
  SendMessage(notext, BARGRAPH_MSG_COLOR_SET, 0, BLUE);
  win::pump_messages();
  EXPECT_EQ(pixel(notext, 100, 10), BLUE);
}

TEST_F(GraphsTest, ScaleMarksStandAtTenthsOfTheBand) {
  HWND h = bar(BARGRAPH_SCALE);
  const int width = 200 - column() - 2, top = (20 - band()) / 2;
  for (int k = 1; k <= 9; ++k) {
    // The position is kept in 16.16 fixed point, with 0x8000 added as the rounding half. For a
    // width of 160 a tenth is 16 pixels, so mark 3 stands at x = 48.
    const int x = static_cast<int>((0x8000u + k * ((static_cast<DWORD>(width) << 16) / 10)) >> 16);
    EXPECT_EQ(pixel(h, x, 0), BLACK) << k;
    // The middle mark takes three quarters of the space above the band and the others take half.
    // Checking the last black pixel and the one after it pins the exact length.
    const int end = k == 5 ? top * 3 / 4 : top / 2;
    EXPECT_EQ(pixel(h, x, end - 1), BLACK) << k;
    EXPECT_NE(pixel(h, x, end), BLACK) << k;
  }
  EXPECT_EQ(pixel(h, width, top - 1), BLACK) << "the end mark reaches the band";
}

TEST_F(GraphsTest, TheArithmeticTruncatesAndClampsToThirtyTwoBits) {
  struct Case {
    const char* what;
    LONG v;
    DWORD a, b;
    DWORD normalize;
  };
  // The result is v times a over b, truncated: 7 * 1 / 3 gives 2. A negative value or a zero
  // divisor gives 0. 2000000000 * 4 no longer fits and is held at the largest DWORD, while
  // 2147483647 * 2 just fits.
  const Case normalize[] = {{"scaled", 10, 3, 2, 15},        {"truncated", 7, 1, 3, 2},   {"negative", -5, 1, 1, 0},
                            {"den 0", 5, 1, 0, 0},           {"num 0", 5, 0, 7, 0},
                            {"beyond 32 bits", 2000000000, 4, 1, 0xFFFFFFFF},
                            {"largest exact", 2147483647, 2, 1, 4294967294u}};
  for (const Case& c : normalize) EXPECT_EQ(W(NORMALIZE)(c.v, c.a, c.b), c.normalize) << c.what;
  struct Avg {
    DWORD a, b, c, want;
  };
  // The first number is multiplied by the third and divided by the second, so 10, 4, 2 gives 10 *
  // 2 / 4 = 5. A zero divisor gives 0, and a result too large for 32 bits is clamped.
  for (const Avg c : {Avg{10, 4, 2, 5}, Avg{10, 0, 2, 0}, Avg{10, 4, 0, 0}, Avg{0xFFFFFFFF, 1, 3, 0xFFFFFFFF}, Avg{7, 2, 1, 3}})
    EXPECT_EQ(W(AVERAGE_T)(c.a, c.b, c.c), c.want) << c.a << " " << c.b << " " << c.c;

  HWND h = bar(BARGRAPH_AUTORANGE);
  struct Peak {
    DWORD num, den, want_value, want_range;
  };
  // A value of 500 scaled by 3/2 becomes 750 and the range follows to 1000. A zero divisor leaves
  // the value at 500. The range is first set far too high, so each row shows it being recomputed
  // and not merely kept.
  for (const Peak p : {Peak{3, 2, 750, 1000}, Peak{1, 0, 500, 500}, Peak{0xFFFFFFFF, 1, 0xFFFFFFFF, 0xFFFFFFFF}}) {
    W(BARGRAPH_VALUE_SET)(h, 500);
    W(BARGRAPH_RANGE_SET)(h, 100000);
    EXPECT_EQ(W(PEAK_RESET)(h, p.num, p.den), 500u) << "the answer of the value set";
    EXPECT_EQ(W(BARGRAPH_VALUE_GET)(h), p.want_value);
    EXPECT_EQ(SendMessage(h, BARGRAPH_MSG_RANGE_GET, 0, 0), static_cast<LRESULT>(p.want_range));
  }
  DestroyWindow(h);
  // The handle is stale from here on, and each call must answer 0 for it.
  EXPECT_EQ(W(BARGRAPH_VALUE_SET)(h, 1), 0u) << "a destroyed window";
  EXPECT_EQ(W(BARGRAPH_VALUE_GET)(h), 0u);
  EXPECT_EQ(W(BARGRAPH_RANGE_SET)(h, 1), 0u);
}

TEST_F(GraphsTest, LockstepGivesTwoGraphsTheRangeOfAThird) {
  HWND a = bar(0, 11, 10), b = bar(0, 12, 40), source = bar(0, 13, 70);
  W(BARGRAPH_RANGE_SET)(b, 70);
  W(BARGRAPH_RANGE_SET)(source, 5000);
  // Graphs 11 and 12 take the range 5000 of graph 13. The three start with different ranges, so
  // the answer 70 can only be the old range of graph 12.
  EXPECT_EQ(W(LOCKSTEP_RANGES)(parent(), 11, 12, 13), 70u) << "B's answer: its old range";
  for (HWND h : {a, b}) EXPECT_EQ(SendMessage(h, BARGRAPH_MSG_RANGE_GET, 0, 0), 5000);
}

TEST_F(GraphsTest, QueuesKeepTheNewestValuesAndWrapBothWays) {
  // Walks the ring from front up to, but not including, rear. Equal indexes therefore mean an
  // empty queue, and one slot has to stay free so that a full queue looks different. The block is
  // locked here, so the caller must have released its own lock.
  auto contents = [&](HGLOBAL h) {
    std::vector<LONG> out;
    auto* q = static_cast<QUEUE_BLOCK*>(GlobalLock(h));
    for (WORD i = q->front; i != q->rear; i = static_cast<WORD>(W(QUEGETNEXT)(q, static_cast<int16_t>(i)))) {
      const LONG v = q->slot[i];
      out.push_back(v);
    }
    GlobalUnlock(h);
    return out;
  };
  struct Step {
    char op;  // r insert rear, f insert front, F delete front, R delete rear
    LONG v;
    int16_t answer;
    std::vector<LONG> after;
  };
  // Inserting into a full queue still succeeds and drops the value at the other end: 4 at the rear
  // turns 1, 2, 3 into 2, 3, 4, and 9 at the front then pushes out the 4. Deleting from an empty
  // queue answers 0 and changes nothing.
  const Step steps[] = {{'F', 0, 0, {}},        {'R', 0, 0, {}},          {'r', 1, 1, {1}},       {'r', 2, 1, {1, 2}},
                        {'r', 3, 1, {1, 2, 3}}, {'r', 4, 1, {2, 3, 4}},   {'f', 9, 1, {9, 2, 3}}, {'F', 0, 1, {2, 3}},
                        {'R', 0, 1, {2}},       {'f', -7, 1, {-7, 2}},    {'f', 8, 1, {8, -7, 2}}, {'f', 6, 1, {6, 8, -7}},
                        {'R', 0, 1, {6, 8}},    {'R', 0, 1, {6}},         {'R', 0, 1, {}},        {'R', 0, 0, {}}};
  HGLOBAL h = W(QUEINIT)(3);
  ASSERT_NE(h, 0);
  // Three values need four slots because one stays free. Four slots of 4 bytes and 6 bytes of
  // header make 22.
  EXPECT_EQ(GlobalSize(h), 22u);
  auto* q = static_cast<QUEUE_BLOCK*>(GlobalLock(h));
  EXPECT_EQ(q->last, 3);
  // Slot indexes run from 0 to 3, and stepping past either end continues at the other.
  EXPECT_EQ(W(QUEGETPREVIOUS)(q, 0), 3);
  EXPECT_EQ(W(QUEGETNEXT)(q, 3), 0);
  EXPECT_EQ(W(QUEGETNEXT)(q, 1), 2);
  for (const Step& s : steps) {
    int16_t answer = 0;
    switch (s.op) {
      case 'r': answer = W(QUEINSERTREAR)(q, s.v); break;
      case 'f': answer = W(QUEINSERTFRONT)(q, s.v); break;
      case 'F': answer = W(QUEDELETEFRONT)(q); break;
      default: answer = W(QUEDELETEREAR)(q); break;
    }
    EXPECT_EQ(answer, s.answer) << s.op << s.v;
    GlobalUnlock(h);
    EXPECT_EQ(contents(h), s.after) << s.op << s.v;
    // The pointer is fetched again after the unlock, since a movable global block may have a new
    // address by then.
    q = static_cast<QUEUE_BLOCK*>(GlobalLock(h));
    EXPECT_EQ(W(QUEFULL)(q), s.after.size() == 3 ? 1 : 0) << s.op << s.v;
  }
  // A hundred inserts pass through the four slots 25 times, so the wrap at the rear is exercised
  // over and over.
  for (LONG v = 1; v <= 100; ++v) W(QUEINSERTREAR)(q, v);
  GlobalUnlock(h);
  EXPECT_EQ(contents(h), (std::vector<LONG>{98, 99, 100})) << "after many turns of the ring";
  GlobalFree(h);
}

class LineGraphTest : public GraphsTest {
 protected:
  HWND graph(DWORD x_range = 120, DWORD y_range = 100, int16_t step = 2, int16_t lines = 1, int16_t chars = 4) {
    // Creation can be refused and return 0, so the window is shown only if there is one. Tests
    // that need a graph check the handle themselves.
    HWND g = W(GRAPHCREATE)(0, parent(320, 260), x_range, y_range, step, 10, 10, 160, 280, 30, lines, chars);
    if (g) ShowWindow(g, SW_SHOW);
    win::pump_messages();
    return g;
  }
  // A series number is also the offset of the window word that holds its queue handle, and a zero
  // there means the series has no queue yet.
  static WORD queue_count(HWND g, int series) {
    HGLOBAL h = static_cast<HGLOBAL>(GetWindowWord(g, series));
    if (!h) return 0;
    auto* q = static_cast<QUEUE_BLOCK*>(GlobalLock(h));
    // Adding the slot count before the subtraction keeps the difference positive when rear has
    // wrapped past front. With 61 slots, front 50 and rear 49, this gives 60 values.
    const WORD n = static_cast<WORD>((q->rear + q->last + 1 - q->front) % (q->last + 1));
    GlobalUnlock(h);
    return n;
  }
};

TEST_F(LineGraphTest, SeriesKeepXRangeOverXStepValuesAndOnlyTheFourSeriesExist) {
  EXPECT_EQ(W(GRAPHCREATE)(0, parent(), 120, 100, 0, 0, 0, 100, 100, 1, 1, 4), 0) << "an x step of 0";
  HWND g = graph();
  ASSERT_NE(g, 0);
  EXPECT_FALSE(W(GRAPHCLEARVALUES)(g, 2)) << "never had a value";
  // An x range of 120 with a step of 2 has room for 60 values, so the first ten of these 70 are
  // pushed out.
  for (int i = 0; i < 70; ++i) ASSERT_EQ(W(GRAPHADDVALUE)(g, 2, i, 2, FALSE, 1), 1);
  EXPECT_EQ(queue_count(g, 2), 60);
  for (int16_t s : {0, 1, 3, 5, 7, 9, 10}) EXPECT_EQ(W(GRAPHADDVALUE)(g, s, 1, 2, FALSE, 1), 0) << s;
  for (int16_t s : {4, 6, 8}) EXPECT_EQ(W(GRAPHADDVALUE)(g, s, 1, 2, FALSE, 1), 1) << s;
  EXPECT_EQ(W(GRAPHCLEARVALUES)(g, 2), 1);
  // Clearing a series gives up its queue, not just the contents, so a second clear finds nothing
  // and answers 0.
  EXPECT_EQ(GetWindowWord(g, 2), 0);
  EXPECT_EQ(W(GRAPHCLEARVALUES)(g, 2), 0);
  for (auto set : {W(GRAPHMAJORXTICKSET), W(GRAPHMINORXTICKSET), W(GRAPHMAJORYTICKSET)}) EXPECT_EQ(set(g, 10), 1);
}

TEST_F(LineGraphTest, AxesSitAtTheMarginsAndTheOldestValueIsNotPlotted) {
  HWND g = graph(120, 1000, 2, 1, 4);
  RECT c;
  GetClientRect(g, &c);
  const int axis_y = c.bottom - 19, axis_x = c.right - 40;
  EXPECT_EQ(pixel(g, 20, axis_y), BLACK) << "x axis";
  EXPECT_EQ(pixel(g, axis_x, 20), BLACK) << "y axis";
  EXPECT_EQ(pixel(g, axis_x + 5, 20), GetSysColor(COLOR_WINDOW));
  // The rectangle stops short of both axes, so only what is plotted between them is counted.
  const RECT plot{3, 0, axis_x - 2, axis_y - 2};
  W(GRAPHADDVALUE)(g, 2, 500, 2, FALSE, 1);
  W(GRAPHADDVALUE)(g, 2, 500, 2, FALSE, 1);
  // The whole graph is repainted before reading, so the check sees what a full redraw produces
  // from the stored values.
  InvalidateRect(g, nullptr, TRUE);
  win::pump_messages();
  EXPECT_EQ(count_colour(g, plot, RGB(0, 0, 255)), 0) << "two values: one point, no line";
  // With the oldest value left out, three stored values give two points and so the first visible
  // line.
  W(GRAPHADDVALUE)(g, 2, 500, 2, FALSE, 1);
  InvalidateRect(g, nullptr, TRUE);
  win::pump_messages();
  const auto cols = columns_with(g, plot, RGB(0, 0, 255));
  EXPECT_GT(cols.first, 0);
  EXPECT_GE(cols.second, axis_x - 6) << "the newest value at the right edge";
  const auto rows = rows_with(g, plot, RGB(0, 0, 255));
  // A value of 500 in a y range of 1000 belongs half way up. Two pixels are allowed for rounding
  // in the scaling.
  const int y50 = (axis_y - 2) - (axis_y - 2 - 0) / 2;  // half way up the plot
  EXPECT_LE(std::abs(rows.first - y50), 2);
  // A graph painted before any tick spacing is set shows no ticks under the x axis (they hang from
  // 30 units below it).
  EXPECT_EQ(count_colour(g, RECT{3, axis_y + 2, axis_x - 2, c.bottom}, BLACK), 0);
  W(GRAPHMAJORXTICKSET)(g, 20);
  InvalidateRect(g, nullptr, TRUE);
  win::pump_messages();
  EXPECT_GT(count_colour(g, RECT{3, axis_y + 1, axis_x - 2, c.bottom}, BLACK), 5);
}

TEST_F(LineGraphTest, LabelsSitBesideAndUnderThePlot) {
  HWND g = graph(120, 100, 2, 1, 4);
  EXPECT_EQ(W(GRAPHADDYLABEL)(g, 50, "50%"), 1);
  EXPECT_EQ(W(GRAPHADDXLABEL)(g, 30, "60s"), 1);
  RECT c;
  GetClientRect(g, &c);
  // The extents of the plot in pixels, used below to turn graph units into expected positions.
  const int vx = c.right - 40 - 4, vy = c.bottom - 19 - 2;
  // Labels are child windows of the graph, with id 255 for the y axis and 254 for the x axis.
  HWND y = GetDlgItem(g, 255), x = GetDlgItem(g, 254);
  ASSERT_NE(y, 0);
  ASSERT_NE(x, 0);
  EXPECT_EQ(text_of(y), "50%");
  auto at = [&](HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    POINT p{r.left, r.top};
    ScreenToClient(g, &p);
    return std::tuple{p.x, p.y, r.right - r.left, r.bottom - r.top};
  };
  const auto [yx, yy, ycx, ycy] = at(y);
  // The y label begins 126 units across a range of 120, just right of the axis. Its top is 5
  // pixels above the height of the value 50, which centres the 11-pixel box on it.
  EXPECT_NEAR(yx, 3 + 126 * vx / 120, 1);
  EXPECT_NEAR(yy, vy - 50 * vy / 100 - 5, 1);
  EXPECT_EQ(ycx, 24);
  EXPECT_EQ(ycy, 11);
  const auto [xx, xy, xcx, xcy] = at(x);
  // Index 30 with a step of 2 is 60 units, the middle of the plot. The label is moved left by 12
  // pixels to centre it there, and its top lies 12 units below the plot.
  EXPECT_NEAR(xx, 3 + 60 * vx / 120 - 12, 1);
  EXPECT_NEAR(xy, vy + 12 * vy / 100, 1);
  EXPECT_EQ(xcx, 27);
  EXPECT_TRUE(IsWindowVisible(x));
}

// An x label whose text would run off the graph, or whose box would cover an earlier label, is left out.
TEST_F(LineGraphTest, XLabelsThatDoNotFitAreLeftOut) {
  HWND g = graph(120, 100, 2, 1, 4);
  // The order of the rows matters: a label is judged against those already placed, so an earlier
  // one keeps its place and the later one gives way.
  struct Case {
    LONG index;
    const char* text;
    bool shown;
  } cases[] = {
      {30, "60s", true},
      {34, "5", false},      // its text clears "60s", its box would paint over it
      {31, "62s", false},    // into the one before
      {0, "-120s", false},   // off the left edge
      {40, "80s", true},
      {36, "72s", false},    // between two, touching both
      {60, "120s", true},    // at the right end of the plot, still inside the graph
  };
  // Leaving a label out is not an error, so the call answers 1 either way. What was placed can
  // only be learned from the child windows.
  for (const Case& c : cases) EXPECT_EQ(W(GRAPHADDXLABEL)(g, c.index, c.text), 1);
  std::vector<std::string> shown;
  for (HWND k = GetWindow(g, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT))
    if (GetDlgCtrlID(k) == 254) shown.push_back(text_of(k));
  // Both lists are sorted, because the order in which child windows are listed need not be the
  // order in which they were added.
  std::sort(shown.begin(), shown.end());
  std::vector<std::string> want;
  for (const Case& c : cases)
    if (c.shown) want.push_back(c.text);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(shown, want);
}

TEST_F(LineGraphTest, ThreeSeriesWithTicksAndLabels) {
  HWND g = graph(120, 1000, 4, 2, 4);
  W(GRAPHMAJORXTICKSET)(g, 20);
  W(GRAPHMINORXTICKSET)(g, 4);
  W(GRAPHMAJORYTICKSET)(g, 250);
  // A range of 120 with a step of 4 keeps 30 values, so 31 inserts fill each series and push its
  // oldest value out. The three curves stay between 200 and 850, inside the y range of 1000.
  for (int i = 0; i <= 30; ++i) {
    W(GRAPHADDVALUE)(g, 2, 500 + static_cast<LONG>(300 * std::sin(i / 4.0)), 2, TRUE, 1);
    W(GRAPHADDVALUE)(g, 4, 200 + (i * 70) % 300, 2, FALSE, 1);
    W(GRAPHADDVALUE)(g, 6, 850 - 10 * i, 2, FALSE, 1);
    win::pump_messages();
  }
  for (LONG y : {250, 500, 750}) W(GRAPHADDYLABEL)(g, y, std::to_string(y / 10).c_str());
  // These labels have two lines of text each, matching the line count of 2 passed when the graph
  // was created.
  W(GRAPHADDXLABEL)(g, 0, "-2m\r\n10:00");
  W(GRAPHADDXLABEL)(g, 15, "-1m\r\n10:01");
  W(GRAPHADDXLABEL)(g, 30, "now\r\n10:02");
  win::pump_messages();
  expect_golden(g, "linegraph");
}

class PieTest : public GraphsTest {
 protected:
  // Values and colours are set while the window is still hidden, so the first painting already
  // shows the finished pie. The two lists are read by the same index, so there must be a colour
  // for each value.
  HWND pie(int16_t slices, std::vector<LONG> values, std::vector<COLORREF> colours) {
    HWND h = W(PIEGRAPH_CREATE)(0, parent(320, 260), 50, 10, 10, 122, 122, 0, slices);
    for (size_t i = 0; i < values.size(); ++i) {
      W(PIEGRAPH_VALUE_SET)(h, static_cast<int16_t>(i), values[i]);
      W(PIEGRAPH_COLOR_SET)(h, static_cast<int16_t>(i), colours[i]);
    }
    ShowWindow(h, SW_SHOW);
    win::pump_messages();
    return h;
  }
  int count(HWND h, COLORREF c) { return count_colour(h, RECT{0, 0, 122, 122}, c); }
};

TEST_F(PieTest, SlicesArePercentagesOfTheirSum) {
  struct Case {
    const char* what;
    std::vector<LONG> values;
    std::vector<int> percent;  // of RED, GREEN, BLUE
  };
  // Shares are rounded to whole percents. 1 of 1001 rounds to 0 and is not drawn. In the last row
  // 199 of 400 rounds up to 50 twice, which uses up the full 100 and leaves nothing for the slice
  // of 2.
  const Case cases[] = {
      {"thirds and a window-coloured wedge", {1, 1, 1}, {33, 33, 33}},
      {"0 and 100", {1, 1000, 0}, {0, 100, 0}},
      {"all zero", {0, 0, 0}, {0, 0, 0}},
      {"above the halving limit, the 32-bit sum would wrap", {2000000000, 2000000000, 2000000000}, {33, 33, 33}},
      {"a half and a quarter each", {2, 1, 1}, {50, 25, 25}},
      {"the running total is full before the last slice", {199, 199, 2}, {50, 50, 0}},
  };
  const COLORREF colours[3] = {RED, GREEN, BLUE};
  int disc = 0;
  {
    // A pie with a single slice gives the pixel count of the whole disc, in a colour the other
    // pies do not use. The shares below are measured against this count, so the size of the circle
    // need not be computed.
    HWND ref = pie(1, {1}, {RGB(128, 0, 128)});
    disc = count(ref, RGB(128, 0, 128));
    DestroyWindow(ref);
  }
  // A disc about 120 pixels across has some 11300 pixels. The check also keeps the division below
  // from running with an empty reference.
  ASSERT_GT(disc, 10000);
  for (const Case& c : cases) {
    HWND h = pie(3, c.values, {RED, GREEN, BLUE});
    for (int i = 0; i < 3; ++i) {
      const double share = 100.0 * count(h, colours[i]) / disc;
      if (c.percent[i] == 0) {
        // An empty slice must not leave even one pixel, while a drawn one may be off by 2.5 points
        // for its edges and the rounding.
        EXPECT_EQ(count(h, colours[i]), 0) << c.what << " slice " << i;
      } else {
        EXPECT_NEAR(share, c.percent[i], 2.5) << c.what << " slice " << i;
      }
    }
    DestroyWindow(h);
  }
}

TEST_F(PieTest, TheFirstSliceStartsAtThreeOClockAndRunsCounterClockwise) {
  HWND h = pie(2, {1, 3}, {RED, GREEN});
  const int r = 40;
  struct Probe {
    double degrees;
    COLORREF want;
  };
  // One part in four covers the angles from 0 to 90 degrees. The probes at 70 and 110 lie on
  // either side of that border, and 20 and 340 on either side of the starting line.
  for (const Probe p : {Probe{20, RED}, Probe{70, RED}, Probe{110, GREEN}, Probe{200, GREEN}, Probe{340, GREEN}}) {
    const double a = p.degrees * M_PI / 180;
    // Screen y grows downwards, so the sine is subtracted to make angles run counter-clockwise. A
    // radius of 40 around the centre (61, 61) stays well inside the disc.
    EXPECT_EQ(pixel(h, 61 + static_cast<int>(r * std::cos(a)), 61 - static_cast<int>(r * std::sin(a))), p.want) << p.degrees;
  }
  EXPECT_EQ(W(PIEGRAPH_VALUE_SET)(h, 1, 9), 3) << "the old value";
  EXPECT_EQ(W(PIEGRAPH_VALUE_GET)(h, 1), 9);
  // Two slices have the indexes 0 and 1. Setting index 2 answers 0 and stores nothing, as the read
  // that follows shows, and a negative index reads as 0 too.
  EXPECT_EQ(W(PIEGRAPH_VALUE_SET)(h, 2, 5), 0) << "a slice equal to the count";
  EXPECT_EQ(W(PIEGRAPH_VALUE_GET)(h, 2), 0);
  EXPECT_EQ(W(PIEGRAPH_VALUE_GET)(h, -1), 0);
  EXPECT_EQ(W(PIEGRAPH_COLOR_SET)(h, 0, BLUE), 0);
  win::pump_messages();
  // With values 1 and 9 the first slice is down to a tenth of the disc, which still gives far more
  // than 100 pixels. The new colour appears without an explicit InvalidateRect.
  EXPECT_GT(count(h, BLUE), 100);
  DestroyWindow(h);
  EXPECT_EQ(W(PIEGRAPH_VALUE_SET)(h, 0, 1), 0);
  EXPECT_EQ(W(PIEGRAPH_VALUE_GET)(h, 0), 0);
}

TEST_F(PieTest, BarsAndAPie) {
  HWND p = parent(320, 260);
  HWND h = pie(4, {50, 25, 15, 7}, {RED, GREEN, BLUE, RGB(255, 255, 0)});
  HWND a = W(BARGRAPH_CREATE)(0, p, 1, 150, 20, 150, 18, WS_VISIBLE | BARGRAPH_SCALE, RED);
  // Without a range of its own, this graph moves to 200000 for the value 123456 and shows it as
  // 123K. The others have fixed ranges, with 42 of 100 under a scale and 1500 of 2000 as raw text.
  HWND b = W(BARGRAPH_CREATE)(0, p, 2, 150, 50, 150, 18, WS_VISIBLE | BARGRAPH_AUTORANGE, GREEN);
  HWND c = W(BARGRAPH_CREATE)(0, p, 3, 150, 80, 150, 18, WS_VISIBLE | BARGRAPH_RAWTEXT, BLUE);
  W(BARGRAPH_RANGE_SET)(a, 100);
  W(BARGRAPH_VALUE_SET)(a, 42);
  W(BARGRAPH_VALUE_SET)(b, 123456);
  W(BARGRAPH_RANGE_SET)(c, 2000);
  W(BARGRAPH_VALUE_SET)(c, 1500);
  win::pump_messages();
  (void)h;
  // The image is taken of the parent, so it covers the pie, the three bars and their placement
  // together.
  expect_golden(p, "bargraph-piegraph");
}

}  // namespace
