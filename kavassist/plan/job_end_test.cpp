// The exit order's save question: Cancel, a cancelled save and a failed save go back to the
// program (the process goes on); only then nothing of the exit order has run.
#include <gtest/gtest.h>
#include <ole2.h>

#include "kavassist/forms/message_box.h"
#include "kavassist/plan/frm_kavaps.h"

namespace kav::plan {
namespace {

struct Recorder : forms::MessageBoxPort, ControllerLinkPort, PlanPort {
  int Show(const forms::MessageRequest& r) override {
    questions += r.title + L"|" + r.text + L";";
    return answer;
  }
  void Send(int channel, const std::wstring& text) override { sent += std::to_wstring(channel) + text; }
  bool ListChanged() override { return true; }
  std::wstring CurrentFilePath() override { return path; }
  bool SaveOverwrite() override {
    ++saves;
    return saveWorks;
  }
  bool SaveAsNew() override {
    ++saves;
    return saveWorks;
  }
  void UnhookMouseWheel() override {}
  int answer = IDCANCEL;
  bool saveWorks = false;
  int saves = 0;
  std::wstring path, questions, sent;
};

TEST(JobEnd, CancelOrAnUnsavedPlanGoesBackToTheProgram) {
  OleInitialize(nullptr);
  Recorder r;
  forms::SetMessageBoxPort(&r);
  ShellPorts ports;
  ports.controller = &r;
  ports.plan = &r;
  frmKAVaps main(ports);
  ASSERT_TRUE(main.Load());
  main.JobList.AddItem(L"M31");
  struct Case {
    int answer;
    const wchar_t* path;
    bool saveWorks;
    int saves;
  } cases[] = {{IDCANCEL, L"", false, 0}, {IDYES, L"", false, 1}, {IDYES, L"C:\\KAF\\a.txt", false, 1}};
  for (const Case& c : cases) {
    r.answer = c.answer;
    r.path = c.path;
    r.saves = 0;
    r.questions.clear();
    main.JobEnd();  // returns: the process goes on
    EXPECT_EQ(c.saves, r.saves) << c.answer;
    EXPECT_EQ(std::wstring(L"内容が変更されています|") +
                  (*c.path ? L"読み込んだシナリオファイルに上書き保存しますか？"
                           : L"シナリオファイルとして新規に保存しますか？") + L";",
              r.questions);
  }
  EXPECT_EQ(L"", r.sent);  // no abort-slew command: the exit did not go on
  EXPECT_TRUE(main.Loaded());
  forms::SetMessageBoxPort(nullptr);
}

}  // namespace
}  // namespace kav::plan
