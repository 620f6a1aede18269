#pragma once

#include <QLineEdit>

#include <functional>

namespace tarvio {

/// A call-sign box: a one-line text box under the call-sign key rule. Typed letters become
/// capitals; capitals, digits, "-", "." and Backspace get in; every other typed character
/// (blanks, punctuation, accented letters, characters beyond the first 65536, the control
/// characters of Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Enter ...) is refused with the system beep; Enter
/// runs the plot command inside the key event. Keys that type no character (arrows, Home, End,
/// Delete, Tab) work as usual, Alt combinations type nothing, and text set by the program is
/// taken as it is. Typing, pasting and dropping bring the text to at most maxLength characters.
class CallSignEdit final : public QLineEdit {
    Q_OBJECT
public:
    /// maxLength: characters, the most that the user may bring into the box.
    explicit CallSignEdit(int maxLength, QWidget* parent = nullptr);

    /// The command that Enter runs (the plot command).
    void setEnterCommand(std::function<void()> command) { enterCommand_ = std::move(command); }
    /// The sound of a refused character; the system beep unless set otherwise.
    void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> enterCommand_;
    std::function<void()> beep_;
};

} // namespace tarvio
