#pragma once

#include <QLineEdit>

#include <functional>

namespace tarvio {

/// A call-sign box: a one-line text box under the call-sign key rule. Typed letters become
/// capitals; capitals, digits, "-", "." and Backspace get in, at most maxTyped characters by
/// typing; every other typed character (blanks, punctuation, accented letters, the control
/// characters of Ctrl+C, Ctrl+V, Ctrl+X ...) is refused with the system beep; Enter runs the
/// plot command inside the key event. Keys that type no character (arrows, Home, End, Delete,
/// Tab) work as usual, and text set by the program is taken as it is.
class CallSignEdit final : public QLineEdit {
    Q_OBJECT
public:
    /// maxTyped: characters, the most that typing may bring into the box.
    explicit CallSignEdit(int maxTyped, QWidget* parent = nullptr);

    /// The command that Enter runs (the plot command).
    void setEnterCommand(std::function<void()> command) { enterCommand_ = std::move(command); }
    /// The sound of a refused character; the system beep unless set otherwise.
    void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// Whether one more typed character would pass the typing limit.
    bool TypingLimitReached() const;

    int maxTyped_;
    std::function<void()> enterCommand_;
    std::function<void()> beep_;
};

} // namespace tarvio
