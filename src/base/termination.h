// A request to end the program that arrived as a signal (termination,
// interrupt, quit, hang-up) and waits for a safe point: the end of a frame, or
// a screen that waits for the user, which then ends the run the way the
// user's quit does, with the usual saves.
#pragma once

// The signal that asked the program to end, or 0 when none did. Waiting loops
// of the user interface leave as soon as it is not 0.
int termination_pending();

// Notes a request to end; safe to call from a signal handler. The first
// request stays: a later one never replaces it. 1 when one was pending already.
int termination_request(int sig);

// Forgets the request (for tests and for a new run).
void termination_clear();
