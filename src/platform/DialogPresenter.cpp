#include "platform/DialogPresenter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/PlatformSystem.h"

namespace {

DialogPresenter* installed = nullptr;

void WriteTexts(const DialogView& view) {
  for (const std::string& t : view.texts)
    if (!t.empty()) fprintf(stderr, "%s\n", t.c_str());
}

// Once a quit signal has come no one is left to answer: each dialog says on
// standard error what it held and is ended as Escape ends it (EscapeButton),
// so that nothing is confirmed on no one's behalf; a dialog with no such
// button, or that asks again (the answer did not end it), is abandoned. What
// the installed presenter still shows is closed through it.
struct SignalledPresenter : DialogPresenter {
  std::set<WindowRef> answered;
  DialogAction Present(const DialogView& view) override {
    if (view.window && !answered.insert(view.window).second)
      return DialogAction{DialogAction::Abandon, -1, 0, 0, nullptr, 0};
    fprintf(stderr, "halvane: ending on a signal; dismissed the dialog%s%s\n", view.title.empty() ? "" : " ",
            view.title.c_str());
    WriteTexts(view);
    const int button = EscapeButton(view);
    if (button < 0) return DialogAction{DialogAction::Abandon, -1, 0, 0, nullptr, 0};
    return DialogAction{DialogAction::Click, button, 0, 0, nullptr, 0};
  }
  void Dismiss(WindowRef window) override {
    answered.erase(window);
    if (installed) installed->Dismiss(window);
  }
};

SignalledPresenter& Signalled() {
  static SignalledPresenter presenter;
  return presenter;
}

// The installed presenter, until a signal: an answer that a signal cut short
// (the dialog's window reads as closed then) is replaced by the signalled one.
struct GuardedPresenter : DialogPresenter {
  DialogAction Present(const DialogView& view) override {
    if (!TerminationSignalled()) {
      DialogAction action = (installed ? *installed : StderrPresenter()).Present(view);
      if (!TerminationSignalled()) return action;
    }
    return Signalled().Present(view);
  }
  void Dismiss(WindowRef window) override { Signalled().Dismiss(window); }
  void Refresh(const DialogView& view) override {
    if (!TerminationSignalled() && installed) installed->Refresh(view);
  }
};

}  // namespace

bool DisplayReachable() {
  const char* wayland = getenv("WAYLAND_DISPLAY");
  const char* x11 = getenv("DISPLAY");
  return (wayland && *wayland) || (x11 && *x11);
}

DialogPresenter& UserPresenter() {
  const char* chosen = getenv("HALVANE_DIALOGS");
  if ((chosen && strcmp(chosen, "stderr") == 0) || !DisplayReachable()) return StderrPresenter();
  return MessageBoxPresenter();
}

MessageBoxPlan PlanMessageBox(const DialogView& view) {
  MessageBoxPlan plan{};
  plan.kind = view.icon == 0   ? MessageBoxPlan::Error
              : view.icon == 2 ? MessageBoxPlan::Warning
                               : MessageBoxPlan::Information;
  for (const std::string& t : view.texts) {
    if (t.empty()) continue;
    if (!plan.text.empty()) plan.text += "\n\n";
    plan.text += t;
  }
  int escape = -1;
  for (size_t i = 0; i < view.buttons.size() && escape < 0; ++i)
    if (view.buttons[i].enabled && view.buttons[i].isCancel) escape = int(i);
  for (size_t i = 0; i < view.buttons.size() && escape < 0; ++i)
    if (view.buttons[i].enabled && view.buttons[i].isDefault) escape = int(i);
  for (int i = int(view.buttons.size()) - 1; i >= 0; --i) {
    const DialogView::Button& b = view.buttons[size_t(i)];
    if (b.enabled) plan.buttons.push_back(MessageBoxPlan::Button{i, b.isDefault, i == escape});
  }
  return plan;
}

int DefaultButton(const DialogView& view) {
  for (size_t i = 0; i < view.buttons.size(); ++i)
    if (view.buttons[i].enabled && view.buttons[i].isDefault) return int(i);
  for (size_t i = 0; i < view.buttons.size(); ++i)
    if (view.buttons[i].enabled && view.buttons[i].isCancel) return int(i);
  for (size_t i = 0; i < view.buttons.size(); ++i)
    if (view.buttons[i].enabled) return int(i);
  return -1;
}

int EscapeButton(const DialogView& view) {
  int only = -1, enabled = 0;
  for (size_t i = 0; i < view.buttons.size(); ++i) {
    if (!view.buttons[i].enabled) continue;
    if (view.buttons[i].isCancel) return int(i);
    only = int(i);
    ++enabled;
  }
  return enabled == 1 ? only : -1;
}

DialogAction StderrDialogPresenter::Present(const DialogView& view) {
  WriteTexts(view);
  int button = DefaultButton(view);
  if (button < 0) return DialogAction{DialogAction::Abandon, -1, 0, 0, nullptr, 0};
  return DialogAction{DialogAction::Click, button, 0, 0, nullptr, 0};
}

StderrDialogPresenter& StderrPresenter() {
  static StderrDialogPresenter presenter;
  return presenter;
}

DialogPresenter& Presenter() {
  static GuardedPresenter guarded;
  if (TerminationSignalled()) return Signalled();
  return installed ? static_cast<DialogPresenter&>(guarded) : StderrPresenter();
}

DialogPresenter* SetDialogPresenter(DialogPresenter* presenter) {
  DialogPresenter* previous = installed;
  installed = presenter;
  return previous;
}
