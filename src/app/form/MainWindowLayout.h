#pragma once

#include <string>
#include <vector>

namespace tarvio {

/// The kinds of control on the main window.
enum class ControlKind {
    Label,         ///< a one-line caption
    WrappingLabel, ///< a caption that wraps at word boundaries
    TextBox,       ///< a one-line text box
    CallSignBox,   ///< a one-line text box under the call-sign key rule, at most 9 characters typed
    LogBox,        ///< a multi-line text box with both scroll bars
};

/// What a control is for, as the plot command and the station lookups see it.
enum class ControlRole {
    Caption,     ///< a heading, or a caption nobody writes
    CallSign,    ///< a call-sign box, index 0 to 2
    Bearing,     ///< a bearing box, index 0 to 2
    Pair,        ///< an intersection box: index 0, 1, 2 for the pairs (0, 1), (1, 2), (2, 0)
    Solution,    ///< the fix's point text
    ObjectState, ///< the fix object's state caption
    StatusLog,   ///< the status log
};

/// One control of the main window: its name, kind, role, place in twips and initial text.
struct ControlPlace {
    std::string name;
    ControlKind kind;
    ControlRole role;
    int index; ///< which call-sign, bearing or pair (0 to 2); 0 for the other roles
    int left;   ///< twips from the client area's left edge
    int top;    ///< twips from the client area's top edge
    int width;  ///< twips
    int height; ///< twips
    std::string text;           ///< initial text (UTF-8)
    bool bold;                  ///< the bold heading font instead of the window's standard font
    std::string accessibleName; ///< the name a screen reader announces; empty for captions
};

/// One of the lines that join the bearing rows to the intersection boxes; twips.
struct LinePlace {
    std::string name;
    int x1, y1, x2, y2;
};

/// The client area of the main window, twips.
inline constexpr int kMainClientWidth = 6030;
inline constexpr int kMainClientHeight = 3135;
/// Width of the joining lines, pixels.
inline constexpr int kJoiningLineWidth = 2;
/// The call-sign boxes take at most this many typed characters.
inline constexpr int kCallSignMaxLength = 9;

/// The main window's controls, in tab order.
const std::vector<ControlPlace>& MainWindowControls();

/// The six lines that link each intersection box to the two bearing rows of its pair.
const std::vector<LinePlace>& MainWindowLines();

} // namespace tarvio
