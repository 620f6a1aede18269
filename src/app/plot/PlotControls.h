#pragma once

#include "common/TextBox.h"

#include <array>

namespace tarvio {

/// The main window's texts that the plot command and the station lookups read and write.
struct PlotControls {
    std::array<TextBox*, 3> callSigns{}; ///< txtCallSign1..3
    std::array<TextBox*, 3> bearings{};  ///< txtDF1..3
    std::array<TextBox*, 3> pairs{};     ///< TxtSol01, TxtSol12, TxtSol20: pairs (0, 1), (1, 2), (2, 0)
    TextBox* solution = nullptr;         ///< TxtSolution
    TextBox* objectState = nullptr;      ///< LblObject's caption
    TextBox* status = nullptr;           ///< txtStatus, the status log

    /// Whether every text is bound to a control.
    bool AllBound() const
    {
        for (const auto* group : {&callSigns, &bearings, &pairs})
            for (const TextBox* box : *group)
                if (box == nullptr)
                    return false;
        return solution != nullptr && objectState != nullptr && status != nullptr;
    }
};

} // namespace tarvio
