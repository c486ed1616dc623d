#pragma once
// The schedule thread: the program's engine.
//
// It recomputes the time base, the Sun, the Moon, the planets, the
// constellation visibility and the Sky and Horizon star projections in a
// cycle of fifteen steps, one step per turn of its loop, and tells its target
// window when a view's data is new (enginemessages.h). Between two steps it
// takes at most one request from its queue and yields the processor.
//
// After a cycle it waits (CycleWaitMilliseconds) and stops waiting as soon
// as a request arrives. With a GPS receiver it waits the cycle period
// from the start of the cycle, since the receiver may move the observer at
// any moment. Without one the sky changes by itself only when the clock's
// minute turns, so the engine sleeps until then (at least one period): a
// cycle a minute. Without any pause a cycle of about a millisecond would keep
// a core busy and flood the user interface with redraw notifications.

#include <cstdint>

#include "catalogue/starfile.h"
#include "engine/skyobjects.h"
#include "platform/clock.h"

// The thread entry. pParam is its ScheduleStart (skyobjects.h): the objects
// it computes and its first target window.
// Returns 0 when a ENGINE_QUIT request has been taken and reported.
unsigned ScheduleThreadProc(void* pParam);

// The wait from the start of a cycle to the start of the next, for a cycle
// that began at the clock reading now: 0 for a period of 0; the period with
// a GPS receiver; otherwise until just after the clock's next whole minute,
// and never less than the period. Travelling in time at a rate other than
// the clock's, now is the moment shown: until its minute turns (or, going
// back, falls below its start) at that rate, and never less than a frame
// of the display.
int CycleWaitMilliseconds(int nPeriodMs, bool bReceiver, const UtcDateTime& now, double dRate = 1);
// The engine of a cycle period sleeps until the clock's minute turns after
// each cycle (no GPS receiver, a period set): the window steps the activity
// indicator itself.
bool EngineWaitsForTheMinute(int nCyclePeriodMs, const CSkySettings& settings);

// Steps 1 to 11 of a cycle, the solar system for a moment: 1 the Sun, 2 the
// Moon (with its parallax for the moment's observer unless bMoonParallax is
// false), 3 the planets' elements, 4 their perturbations, 5 to 11 one
// planet's position each, Mercury to Neptune. The engine runs one per turn
// of its loop, all for the moment it took at step 0; another step number
// does nothing.
void RunSolarSystemStep(CSolarSystem& bodies, int nStep, const SkyMoment& moment,
                        bool bMoonParallax);
// Steps 1 to 11 in the engine's order, for a computation outside the thread:
// for a moment, or for the moment of the settings.
// Both hand the frame of the moment to the sphere charts, as the engine
// does after Neptune.
void ComputeSolarSystem(const SkyObjects& sky, const SkyMoment& moment, bool bMoonParallax);
void ComputeSolarSystem(const SkyObjects& sky, bool bMoonParallax);

// The frame of a moment: the moment, and the bodies' places and the figures'
// visibility as they stand.
SkyFrame SkyFrameOf(const SkyObjects& sky, const SkyMoment& moment);
// Hands a frame to the Equatorial and polar buffers, whose pictures take
// the newest one (the Sky and Horizon buffers take theirs with each pass).
void PublishSphereFrame(CSkyBuffers& buffers, const SkyFrame& frame);

// One whole cycle for the settings' moment and place, on the caller's
// thread, with the schedule thread not running: the five projection
// buffers, the solar system and the constellations' visibility, as the
// engine's cycle leaves them (the time stays as the settings hold it).
void ComputeSkyNow(const SkyObjects& sky);

// The record at place nSource of a view's pass, as the engine feeds the
// passes: the northern table's walk then the southern table's for the
// Equatorial, Sky and Horizon views, each polar view its own hemisphere's
// table alone (terminators included), then the faint stars at their places
// (FAINT_SOURCE_BASE on, a record of its constellation). False for a place
// beyond them.
bool StarOfPass(const Catalogues& catalogues, SkyView view, int nSource, StarRecord* pStar);
