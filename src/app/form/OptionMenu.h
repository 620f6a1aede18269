#pragma once

#include "core/Options.h"

#include <array>
#include <string>

namespace tarvio {

/// The Options menu without its widgets: the check marks of its items and the option commands,
/// which set the options they serve. The main window shows the check marks; the
/// settings loader calls the two selections with a stored item index.
class OptionMenu {
public:
    static constexpr int kIgnoreDistanceItems = 6;
    static constexpr int kLineThicknessItems = 4;

    /// options: the program's options, set by the commands; outlives the menu.
    explicit OptionMenu(Options& options);

    /// Captions of the ignore-distance items 1 to 6 ("1 km" ... "200 km").
    static const std::array<std::string, kIgnoreDistanceItems>& IgnoreDistanceCaptions();
    /// Captions of the line-thickness items 1 to 4 ("1" ... "4").
    static const std::array<std::string, kLineThicknessItems>& LineThicknessCaptions();

    /// The replot toggle: inverts the item's check mark and sets the replot option to match it.
    void ToggleReplot();
    /// Sets the replot item's check mark and the replot option (the settings loader).
    void SetReplot(bool on);
    /// The Best estimate toggle: inverts the option (and with it the item's check mark).
    void ToggleBestEstimate() { options_.blnBestEstimate = !options_.blnBestEstimate; }
    /// Sets the Best estimate option (the settings loader).
    void SetBestEstimate(bool on) { options_.blnBestEstimate = on; }
    /// The "Plot when new bearings arrive" toggle: inverts its check mark and sets the option.
    void TogglePlotOnNewData();
    /// Sets that item's check mark and the option (the settings loader).
    void SetPlotOnNewData(bool on);
    /// Ignore-distance selection: only item index (1 to 6) checked; the ignore distance, in
    /// metres, from its caption. Another index changes nothing.
    void SelectIgnoreDistance(int index);
    /// Line-thickness selection: only item index (1 to 4) checked; the line thickness (pixels)
    /// is index. Another index changes nothing.
    void SelectLineThickness(int index);

    bool ReplotChecked() const { return replot_; }
    bool BestEstimateChecked() const { return options_.blnBestEstimate; }
    bool PlotOnNewDataChecked() const { return options_.blnPlotOnNewData; }
    /// index: 1 to 6.
    bool IgnoreDistanceChecked(int index) const;
    /// index: 1 to 4.
    bool LineThicknessChecked(int index) const;
    /// The index of the last checked ignore-distance item, or 0 when none is.
    int CheckedIgnoreDistanceItem() const;

private:
    Options& options_;
    bool replot_ = false;
    std::array<bool, kIgnoreDistanceItems> ignoreDistance_{};
    std::array<bool, kLineThicknessItems> lineThickness_{true, false, false, false};
};

/// The ignore distance, in metres, that an ignore-distance item's caption stands for: the
/// numeric value of the caption up to and including its first blank (nothing when it holds no
/// blank), times 1000.
double IgnoreDistanceOfCaption(const std::string& caption);

} // namespace tarvio
