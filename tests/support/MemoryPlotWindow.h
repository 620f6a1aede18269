#pragma once

#include "app/plot/PlotControls.h"
#include "common/TextBox.h"

#include <array>

namespace tarvio::test {

/// The main window's texts in memory, with their initial texts, wired into PlotControls as
/// the plot command sees them. Not copyable: controls point into the object.
struct MemoryPlotWindow {
    std::array<MemoryTextBox, 3> callSigns{MemoryTextBox("NOCALL1"), MemoryTextBox("NOCALL2"),
                                           MemoryTextBox("NOCALL3")};
    std::array<MemoryTextBox, 3> bearings{MemoryTextBox("N/A"), MemoryTextBox("N/A"), MemoryTextBox("N/A")};
    std::array<MemoryTextBox, 3> pairs{MemoryTextBox("N/A"), MemoryTextBox("N/A"), MemoryTextBox("N/A")};
    MemoryTextBox solution{"N/A"};
    MemoryTextBox objectState{"-"};
    MemoryTextBox status;
    PlotControls controls;

    MemoryPlotWindow()
    {
        for (std::size_t i = 0; i < 3; ++i) {
            controls.callSigns[i] = &callSigns[i];
            controls.bearings[i] = &bearings[i];
            controls.pairs[i] = &pairs[i];
        }
        controls.solution = &solution;
        controls.objectState = &objectState;
        controls.status = &status;
    }
    MemoryPlotWindow(const MemoryPlotWindow&) = delete;
    MemoryPlotWindow& operator=(const MemoryPlotWindow&) = delete;
};

} // namespace tarvio::test
