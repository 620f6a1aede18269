#include "MainWindowLayout.h"

namespace tarvio {

const std::vector<ControlPlace>& MainWindowControls()
{
    using K = ControlKind;
    static const std::vector<ControlPlace> controls{
        {"txtCallSign1", K::CallSignBox, 120, 360, 1215, 285, "NOCALL1", true, "Call-sign 1"},
        {"txtCallSign2", K::CallSignBox, 120, 720, 1215, 285, "NOCALL2", true, "Call-sign 2"},
        {"txtCallSign3", K::CallSignBox, 120, 1080, 1215, 285, "NOCALL3", true, "Call-sign 3"},
        {"txtDF1", K::TextBox, 1680, 360, 1575, 285, "N/A", false, "Bearing 1"},
        {"txtDF2", K::TextBox, 1680, 720, 1575, 285, "N/A", false, "Bearing 2"},
        {"txtDF3", K::TextBox, 1680, 1080, 1575, 285, "N/A", false, "Bearing 3"},
        {"TxtSol01", K::TextBox, 3960, 360, 1935, 285, "N/A", false, "Intersection 1-2"},
        {"TxtSol20", K::TextBox, 3960, 720, 1935, 285, "N/A", false, "Intersection 3-1"},
        {"TxtSol12", K::TextBox, 3960, 1080, 1935, 285, "N/A", false, "Intersection 2-3"},
        {"TxtSolution", K::TextBox, 1080, 1560, 1935, 285, "N/A", false, "Solution"},
        {"txtStatus", K::LogBox, 120, 2160, 5775, 855, "", false, "Status log"},
        {"Label1", K::Label, 120, 120, 1095, 255, "Call-signs", true, ""},
        {"Label2", K::Label, 1680, 120, 2055, 255, "Bearing +/- Accuracy", true, ""},
        {"Label3", K::Label, 3960, 120, 2055, 255, "Intersection points", true, ""},
        {"Label4", K::Label, 120, 1560, 855, 255, "Solution", true, ""},
        {"LblObject", K::WrappingLabel, 3240, 1560, 2655, 495, "-", true, "Object state"},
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
