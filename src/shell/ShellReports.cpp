#include "shell/ShellReports.h"

#include "shell/ErrorAlertDialogs.h"

ShellReportsState gShellReportsState;
bool& errorShutdown = gShellReportsState.errorShutdown;
void ResetShellReportsState() { gShellReportsState = {}; }

void InstallShellReports() { InstallErrorAlertDialogs(); }
