#pragma once
// "stellaro render": one chart to a PNG or SVG file, drawn as the main
// window draws it, with no display, no engine thread and no GPS; the user's
// settings are read and never written.

#include <QImage>
#include <string>

#include "app/programobjects.h"

#include "app/startoptions.h"
#include "platform/surfacerecord.h"

struct RenderedChart {
    QImage image;          // the chart's pixels, as drawn
    SurfaceRecord record;  // its drawing operations
};

class CSkySettings;

// The time and place of the options over the settings'; a stored real time
// is the clock's minute, as the engine's first step would make it. The
// settings' GPS and real time are switched off.
void ApplyMomentOptions(CSkySettings& settings, const MomentOptions& options);

// The chart of the options, from the user's settings read into the objects
// with the options laid over them; false with *pError set when the
// catalogues cannot be read. Makes its own views and releases the tables
// it read: not with objects a main window runs on. Needs a toolkit
// application.
bool RenderChart(CProgramObjects& objects, const RenderOptions& options, RenderedChart* pChart,
                 std::string* pError);

// argv[0] is "render". Returns the process's exit code: 0 written, 1 the
// chart could not be made or the file not written, 2 bad options.
int RunRenderCommand(int argc, char** argv);
