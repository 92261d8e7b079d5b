#pragma once
// SIGINT, SIGTERM and SIGHUP ask a played run to end: the loops finish the frame and return, so
// pending saves are written, outputs closed and temporary folders removed as on any other way
// out. A second signal of the same kind ends the process at once.

void CatchQuitSignals();
bool QuitSignalled();
