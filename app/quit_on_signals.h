// SIGTERM, SIGHUP and SIGINT end the program as closing its window does:
// the event loop ends and the program's end runs as usual, keeping the
// clipboard. A signal that was ignored when the program started (nohup, a
// background job) stays ignored.
#pragma once

// Call once, with the application in place; a signal that comes before its
// event loop runs ends the loop as soon as it starts.
void QuitOnSignals();
