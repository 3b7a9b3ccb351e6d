/*
 * Holds the shell's resettable report state and installs the error and alert dialogs as its report
 * back end.
 */
#include "shell/ShellReports.h"

#include "platform/StateRecord.h"
#include "shell/ErrorAlertDialogs.h"

ShellReportsState gShellReportsState;
STATE_RECORD(gShellReportsState);
bool& errorShutdown = gShellReportsState.errorShutdown;
void ResetShellReportsState() { gShellReportsState = {}; }

void InstallShellReports() { InstallErrorAlertDialogs(); }
