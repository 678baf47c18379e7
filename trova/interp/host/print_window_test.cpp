/*
 * Drives real, mostly hidden windows through the print functions and compares the memo, the shadow
 * list, the log buffer and the window position. A small host stands in for the shell and supplies
 * the main window, the title and the keep request. Most tests never run a message loop: reading
 * the memo forces the pending paint, so the results do not depend on the timer.
 */
#include "trova/interp/host/print_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "trova/interp/base/test_support.h"
#include "trova/interp/core/script.h"
#include "trova/interp/core/shell_services.h"

namespace trova {
namespace {

// A host whose main window is a plain top-level window placed by the test.
class TestHost : public TShellServices {
 public:
  TestHost() {
    // A popup has no caption or frame, so the window is exactly 32 pixels high, which the docking
    // test counts on.
    main_ = CreateWindowExW(0, L"STATIC", L"main", WS_POPUP, 100, 100, 214, 32, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  }
  ~TestHost() override { DestroyWindow(main_); }
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;
  HWND MainWindowHandle() override { return main_; }
  std::wstring ApplicationTitle() override { return L"Trova - test.TQV"; }
  bool TakeKeepPrintWindow() override {
    // The request holds for one call only, so a second preparation clears the memo.
    const bool keep = keep_;
    keep_ = false;
    return keep;
  }
  bool keep_ = false;
  void PlaceMain(int left, int top) {
    SetWindowPos(main_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

 private:
  HWND main_;
};

class PrintWindowTest : public ::testing::Test {
 protected:
  PrintWindowTest() {
    s_.Shell = &host_;
    s_.OptionLogPath = logPath_;
    s_.LogFileMode = 2;
    window_ = std::make_unique<TPrintWindow>(s_, GetModuleHandleW(nullptr), nullptr, false);
    s_.PrintWindow = window_.get();
  }
  // The window goes first because its destructor still writes to the script.
  ~PrintWindowTest() override { window_.reset(); }

  static void Pump(int ms) {
    // The end time is compared through a signed difference, which also works when the tick count
    // wraps around. The timer message arrives only through this loop.
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    do {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      Sleep(5);
    } while (static_cast<int>(end - GetTickCount()) > 0);
  }

  // What another program reading the memo sees.
  std::wstring MemoTextByMessage() {
    const LRESULT len = SendMessageW(window_->Msrc(), WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(len) + 1, L'\0');
    // The size passed includes the terminator; the length query before it has already made the
    // memo paint its pending lines.
    SendMessageW(window_->Msrc(), WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(len));
    return text;
  }

  TestHost host_;
  TUScript s_;
  testing::ScratchFolder folder_;
  // Built from folder_, so it has to be declared after it.
  const std::wstring logPath_ = folder_.File(L"print.log");
  std::unique_ptr<TPrintWindow> window_;
};

TEST_F(PrintWindowTest, LinesReachTheMemoThePrintShadowAndTheLog) {
  PrintLine(s_, L"first");
  PrintLine(s_, L"second");
  // No timer has run here: the length query itself brings both lines into the memo.
  EXPECT_EQ(MemoTextByMessage(), L"first\r\nsecond\r\n");
  EXPECT_EQ(window_->Lines(), (std::vector<std::wstring>{L"first", L"second"}));
  EXPECT_EQ(std::vector<std::wstring>(s_.PrintShadow.begin(), s_.PrintShadow.end()),
            (std::vector<std::wstring>{L"first", L"second"}));
  EXPECT_EQ(std::vector<std::wstring>(s_.LogBuffer.begin(), s_.LogBuffer.end()),
            (std::vector<std::wstring>{L"first", L"second"}));
}

TEST_F(PrintWindowTest, TheFirstPrintShowsTheWindowUnlessSwitchedOff) {
  // Switching off stops only the showing; the line is still buffered and recorded.
  s_.PrintWindowEnabled = 0;
  PrintLine(s_, L"quiet");
  EXPECT_FALSE(window_->IsVisible());
  s_.PrintWindowEnabled = 1;
  PrintLine(s_, L"loud");
  EXPECT_TRUE(window_->IsVisible());
  wchar_t caption[64] = {};
  GetWindowTextW(window_->Handle(), caption, 64);
  EXPECT_STREQ(caption, L"Trova - test.TQV");
  EXPECT_EQ(s_.OwnWindowTitles[0], L"Trova - test.TQV");
}

TEST_F(PrintWindowTest, TheMemoIsTrimmedInBatchesOfATenth) {
  s_.LogLinesLimit = 10;
  for (int i = 1; i <= 11; ++i) PrintLine(s_, L"line " + std::to_wstring(i));
  EXPECT_EQ(s_.PrintShadow.size(), 10u);
  EXPECT_EQ(window_->LineCount(), 11);  // up to limit + limit / 10 lines stay
  PrintLine(s_, L"line 12");
  std::vector<std::wstring> expected;
  for (int i = 3; i <= 12; ++i) expected.push_back(L"line " + std::to_wstring(i));
  EXPECT_EQ(window_->LineCount(), 10);
  EXPECT_EQ(window_->Lines(), expected);
  EXPECT_EQ(s_.LogBuffer.size(), 10u);
}

TEST_F(PrintWindowTest, ALineWithLineBreaksCountsAsSeveralMemoLines) {
  EXPECT_EQ(MemoLineCountOf(L"a"), 1);
  EXPECT_EQ(MemoLineCountOf(L"a\r\nb\r\nc"), 3);
  PrintLine(s_, L"a\r\nb");
  EXPECT_EQ(window_->LineCount(), 2);
  // The shadow keeps the printed text as one entry while the memo counts two lines, so the two
  // numbers may differ.
  EXPECT_EQ(s_.PrintShadow.size(), 1u);
  EXPECT_EQ(window_->Lines(), (std::vector<std::wstring>{L"a", L"b"}));
}

TEST_F(PrintWindowTest, PaintingWaitsForTheTimerNotForEachLine) {
  // A visible edit append costs milliseconds under Wine; thousands of PRINTs must not pay
  // for one repaint each.
  PrintLine(s_, L"show");
  const auto start = std::chrono::steady_clock::now();
  // With the first line this makes 3001 lines. A trim falls on every 201st line past 2000, at
  // 2201, 2402, 2603 and 2804; the 197 lines after the last one bring 2000 to 2197.
  for (int i = 0; i < 3000; ++i) PrintLine(s_, L"fast line " + std::to_wstring(i));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // A generous bound of one millisecond per line on average, which a repaint for each line would
  // be likely to exceed.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 3000);
  Pump(120);  // the paint timer has fired: everything is on screen
  // Trimmed back to 2000 lines each time the memo passed 2200: last at line 2804.
  EXPECT_EQ(window_->LineCount(), 2197);
  EXPECT_EQ(window_->Lines().back(), L"fast line 2999");
}

TEST_F(PrintWindowTest, FirstShowDocksAtTheMainWindow) {
  const RECT own = window_->Bounds();
  const int height = own.bottom - own.top;
  // Top 10 is less than the height of the print window, so it docks at the lower edge, 10 + 32 =
  // 42.
  host_.PlaceMain(100, 10);  // no room above: below the main window
  window_->Show();
  RECT r = window_->Bounds();
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 10 + 32);
  window_->Hide();

  // A second script has its own placement flag, so its window docks afresh. Both windows are
  // created with the same size, so the height measured above holds for this one too.
  TUScript other;
  other.Shell = &host_;
  TPrintWindow second(other, GetModuleHandleW(nullptr), nullptr, false);
  host_.PlaceMain(200, 500);  // room above
  second.Show();
  r = second.Bounds();
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 500 - height);
  // Later shows keep the place the window has.
  second.Hide();
  // Moved away from the docking place to show that the next Show leaves it there.
  second.MoveTo(300, 300);
  second.Show();
  EXPECT_EQ(second.Bounds().left, 300);
}

TEST_F(PrintWindowTest, AWindowDraggedOffTheDesktopComesBackOnTheNextPrint) {
  PrintLine(s_, L"shown");
  const int deskLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int deskBottom = GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  const RECT own = window_->Bounds();
  const int width = own.right - own.left;
  window_->MoveTo(deskLeft - 5000, deskBottom + 100);
  PrintLine(s_, L"again");
  // Printing only buffers the line; the window is pulled back at the end of the flush, which is
  // forced here to avoid waiting for the timer.
  window_->Flush();
  const RECT r = window_->Bounds();
  EXPECT_EQ(r.left, deskLeft - width / 2);
  EXPECT_EQ(r.top, deskBottom - 60);
}

TEST_F(PrintWindowTest, PreparationClearsOrKeepsTheLines) {
  PrintLine(s_, L"one");
  PrintLine(s_, L"two");
  s_.PrintWindowEnabled = 0;
  host_.keep_ = true;  // a resumed run keeps the restored lines once
  ResetPrintWindowForRun(s_);
  EXPECT_FALSE(window_->IsVisible());
  EXPECT_TRUE(s_.PrintWindowEnabled);
  EXPECT_EQ(std::vector<std::wstring>(s_.PrintShadow.begin(), s_.PrintShadow.end()),
            (std::vector<std::wstring>{L"one", L"two"}));
  // The keep request was used up by the first call, so this one empties both the memo and the
  // shadow.
  ResetPrintWindowForRun(s_);
  EXPECT_TRUE(s_.PrintShadow.empty());
  EXPECT_EQ(window_->LineCount(), 0);
  EXPECT_EQ(MemoTextByMessage(), L"");
}

TEST_F(PrintWindowTest, PreparationAppliesTheLogFont) {
  s_.LogFontName = L"Arial";
  s_.LogFontSize = 0;  // no size: the name alone changes
  ResetPrintWindowForRun(s_);
  EXPECT_EQ(window_->FontName(), L"Arial");
  EXPECT_EQ(window_->FontSize(), 0);
  // The name is still set, so this call passes both and only the size changes.
  s_.LogFontSize = 14;
  ResetPrintWindowForRun(s_);
  EXPECT_EQ(window_->FontSize(), 14);
}

TEST_F(PrintWindowTest, RestoredTextAndFont) {
  window_->ReplaceText(L"kept 1\r\nkept 2\r\n");
  EXPECT_EQ(window_->LineCount(), 2);
  EXPECT_EQ(window_->Lines(), (std::vector<std::wstring>{L"kept 1", L"kept 2"}));
  window_->SetFont(L"Arial", 12);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window_->Msrc(), WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  GetObjectW(font, sizeof(lf), &lf);
  EXPECT_STREQ(lf.lfFaceName, L"Arial");
  // Only the sign is checked, because the pixel height depends on the resolution of the screen.
  EXPECT_LT(lf.lfHeight, 0);
}

TEST(PrintWindowFont, CourierNewUnlessJapanese) {
  TUScript s;
  TPrintWindow window(s, GetModuleHandleW(nullptr), nullptr, false);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window.Msrc(), WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  GetObjectW(font, sizeof(lf), &lf);
  EXPECT_STREQ(lf.lfFaceName, L"Courier New");
  // The height a window starts with as long as SetFont has given no size.
  EXPECT_EQ(lf.lfHeight, -13);
}

TEST(PrintLineWithoutWindow, ShadowAndLogStillFollow) {
  TUScript s;
  s.LogFileMode = 1;  // nothing is logged: the test writes no file
  s.LogLinesLimit = 2;
  PrintLine(s, L"a");
  PrintLine(s, L"b");
  // The third line pushes out the first, which shows that the limit holds even without a window.
  PrintLine(s, L"c");
  EXPECT_EQ(std::vector<std::wstring>(s.PrintShadow.begin(), s.PrintShadow.end()),
            (std::vector<std::wstring>{L"b", L"c"}));
}

}  // namespace
}  // namespace trova
