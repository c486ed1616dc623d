#pragma once
// Measures the time from process start to the first complete engine cycle.

// Notes the moment the program's main function began.
void MarkProcessStart();

// Milliseconds since the process was created (from the kernel's start time),
// and since MarkProcessStart.
double MillisecondsSinceProcessStart();
double MillisecondsSinceMainStart();
