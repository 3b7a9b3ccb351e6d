#include "shell/ShellReports.h"

#include "foundation/StateRecord.h"
#include "shell/ErrorAlertDialogs.h"

ShellReportsState gShellReportsState;
STATE_RECORD(gShellReportsState);
bool& errorShutdown = gShellReportsState.errorShutdown;
void ResetShellReportsState() { gShellReportsState = {}; }

void InstallShellReports() { InstallErrorAlertDialogs(); }
