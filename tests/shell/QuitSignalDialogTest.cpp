// A quit signal that comes while a dialog is up: no one is left to answer,
// so each dialog ends as Escape ends it and nothing is confirmed or written
// on the user's behalf.
#include <csignal>
#include <filesystem>

#include "DialogFixture.h"
#include "foundation/FileClass.h"
#include "foundation/FileUtilities.h"
#include "platform/PlatformSystem.h"
#include "shell/DialogLibrary.h"
#include "shell/FileChooser.h"
#include "support/TempFolder.h"

namespace {

class QuitSignalDialogTest : public DialogTest {
 protected:
  QuitSignalDialogTest() { WatchTerminationSignals(); }
  ~QuitSignalDialogTest() override { UnwatchTerminationSignals(); }

  // The signal arrives while the dialog is shown; the user's presenter then
  // answers as a cut-short presenter may, with the default button.
  void SignalWhileShown() {
    presenter.Do([](const DialogView& view) {
      raise(SIGTERM);
      return DialogAction{DialogAction::Click, DefaultButton(view), 0, 0, nullptr, 0};
    });
  }
};

TEST_F(QuitSignalDialogTest, ConfirmationsAnswerCancel) {
  struct Case {
    const char* what;
    std::function<UInt32()> run;
    UInt32 want;
  } cases[] = {
      {"OK and Cancel", [] { return ConfirmDialog("Delete every saved game?", 0); }, kHICommandCancel},
      {"OK, Cancel and No", [] { return ConfirmDialog("Delete every saved game?", 1); }, kHICommandCancel},
      // Neither button is a cancel: the dialog is abandoned, which answers
      // as a cancel does.
      {"OK and No", [] { return ConfirmDialog("Delete every saved game?", 2); }, kHICommandCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearTerminationSignal();
    SignalWhileShown();
    testing::internal::CaptureStderr();
    const UInt32 answer = c.run();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(TerminationSignalled());
    EXPECT_EQ(answer, c.want);
    EXPECT_NE(told.find("ending on a signal"), std::string::npos) << told;
  }
  EXPECT_EQ(presenter.misses, 0);
}

TEST_F(QuitSignalDialogTest, TheSaveChooserCancelsAndLeavesTheFileAsItWas) {
  TempFolder folder;
  folder.Write("Notes.txt", "eighteen bytes ...");
  InstallFileChooser();
  SetChooserFolder(folder.Path());
  SignalWhileShown();
  FileClass file;
  testing::internal::CaptureStderr();
  const SInt16 answer =
      GetNewFile(FOUR_CHAR('T', 'E', 'X', 'T'), FOUR_CHAR('H', 'L', 'V', 'N'), &file, PStr(""), PStr("Notes.txt"), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, 2) << "cancelled";
  EXPECT_FALSE(file.open);
  EXPECT_EQ(ReadWholeFile(folder / "Notes.txt"), "eighteen bytes ...");
  EXPECT_EQ(std::filesystem::file_size(folder / "Notes.txt"), 18u);
  EXPECT_EQ(presenter.misses, 0);
  SetFileDialogBackEnd(nullptr);
  SetChooserFolder("");
}

}  // namespace
