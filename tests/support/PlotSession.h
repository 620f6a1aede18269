#pragma once

#include "FakeHost.h"
#include "MemoryPlotWindow.h"

#include "app/plot/PlotCommand.h"
#include "app/plot/ProgramState.h"

#include <memory>

namespace tarvio::test {

/// The plot command beside the recorded in-memory host, with the main window's texts in memory
/// and the program's state. The world holds three stations whose bearing lines all cross at
/// longitude 330, latitude 3018 (50.18.00N, 005.30.00E) on the fake's 600 × 400 map of 60 × 36
/// minutes: NOCALL1 south-west of it at 45 degrees, NOCALL2 south-east at 315, NOCALL3 north of
/// it at 180. Ignore distance 200 km, line thickness 1, every added option off.
struct PlotSession : MemoryPlotWindow {
    FakeWorld world;
    std::unique_ptr<host::HostFactory> factory = Recorded(world);
    std::unique_ptr<host::Application> application = factory->CreateApplication();
    std::shared_ptr<host::Map> map = application->GetMap();
    ProgramState state;
    PlotCommand command{state, controls, *factory, *application, *map, ','};

    PlotSession()
    {
        world.stations["NOCALL1"] = {"NOCALL1>APRS", "info 2", "DF %045%010", 3000, 310};
        world.stations["NOCALL2"] = {"NOCALL2>APRS", "info 2", "DF %315%010", 3000, 350};
        world.stations["NOCALL3"] = {"NOCALL3>APRS", "info 2", "DF %180%005", 3030, 330};
        state.options.intLineThickness = 1;
        state.options.dblIgnoreDistance = 200000;
    }

    /// One plot run; the call log then holds only its calls.
    void Run()
    {
        world.calls().clear();
        command.Run();
    }
};

} // namespace tarvio::test
