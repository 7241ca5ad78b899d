// SIGTERM, SIGHUP and SIGINT end the program as its Exit command does.
#pragma once

class TForm1;
class TForm2;

// Installs the handlers. On a signal every open dialog is closed as its Cancel
// button (or OK, where it has no other) would close it, so that a game being ended
// is still recorded; then the main window closes, which saves the records. A save
// that fails on the way out is reported on standard error.
void QuitOnSignals(TForm1& main, TForm2& records);
