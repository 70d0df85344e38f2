// Waits on the replaceable clock. With pump nonzero the thread's messages run meanwhile (timers,
// socket notifications and so the host's packets); a quit message ends the wait and stays queued.
#pragma once

void Delay(double seconds, int pump);
