#include "MainWindowLayout.h"

namespace tarvio {

const std::vector<ControlPlace>& MainWindowControls()
{
    using K = ControlKind;
    using R = ControlRole;
    static const std::vector<ControlPlace> controls{
        {"txtCallSign1", K::CallSignBox, R::CallSign, 0, 120, 360, 1215, 285, "NOCALL1", true, "Call-sign 1"},
        {"txtCallSign2", K::CallSignBox, R::CallSign, 1, 120, 720, 1215, 285, "NOCALL2", true, "Call-sign 2"},
        {"txtCallSign3", K::CallSignBox, R::CallSign, 2, 120, 1080, 1215, 285, "NOCALL3", true, "Call-sign 3"},
        {"txtDF1", K::TextBox, R::Bearing, 0, 1680, 360, 1575, 285, "N/A", false, "Bearing 1"},
        {"txtDF2", K::TextBox, R::Bearing, 1, 1680, 720, 1575, 285, "N/A", false, "Bearing 2"},
        {"txtDF3", K::TextBox, R::Bearing, 2, 1680, 1080, 1575, 285, "N/A", false, "Bearing 3"},
        {"TxtSol01", K::TextBox, R::Pair, 0, 3960, 360, 1935, 285, "N/A", false, "Intersection 1-2"},
        {"TxtSol20", K::TextBox, R::Pair, 2, 3960, 720, 1935, 285, "N/A", false, "Intersection 3-1"},
        {"TxtSol12", K::TextBox, R::Pair, 1, 3960, 1080, 1935, 285, "N/A", false, "Intersection 2-3"},
        {"TxtSolution", K::TextBox, R::Solution, 0, 1080, 1560, 1935, 285, "N/A", false, "Solution"},
        {"txtStatus", K::LogBox, R::StatusLog, 0, 120, 2160, 5775, 855, "", false, "Status log"},
        {"Label1", K::Label, R::Caption, 0, 120, 120, 1095, 255, "Call-signs", true, ""},
        {"Label2", K::Label, R::Caption, 0, 1680, 120, 2055, 255, "Bearing +/- Accuracy", true, ""},
        {"Label3", K::Label, R::Caption, 0, 3960, 120, 2055, 255, "Intersection points", true, ""},
        {"Label4", K::Label, R::Caption, 0, 120, 1560, 855, 255, "Solution", true, ""},
        {"LblObject", K::WrappingLabel, R::ObjectState, 0, 3240, 1560, 2655, 495, "-", true, "Object state"},
    };
    return controls;
}

const std::vector<LinePlace>& MainWindowLines()
{
    static const std::vector<LinePlace> lines{
        {"Line1", 3240, 480, 3960, 480},  {"Line2", 3240, 840, 3960, 480},  {"Line5", 3240, 480, 3960, 840},
        {"Line6", 3240, 1200, 3960, 840}, {"Line4", 3240, 840, 3960, 1200}, {"Line3", 3240, 1200, 3960, 1200},
    };
    return lines;
}

} // namespace tarvio
