#include "CallSignEdit.h"

#include "CallSignKeyRule.h"
#include "CallSignValidator.h"

#include <QApplication>
#include <QKeyEvent>

#include <optional>

namespace tarvio {

namespace {

constexpr std::int16_t kBackspace = 8;
constexpr std::int16_t kEnter = 13;
constexpr std::int16_t kDelete = 127;

/// The character code that a key press types, as a Windows edit box would receive it, or
/// nothing for a key that types no character (arrows, function keys, modifiers alone, Alt
/// combinations). Ctrl with a letter types that letter's control code (Ctrl+C is 3).
std::optional<std::int16_t> TypedCode(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const int key = event.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return kEnter;
    if (key == Qt::Key_Backspace)
        return (modifiers & Qt::ControlModifier) ? kDelete : kBackspace;
    if ((modifiers & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<std::int16_t>(key - Qt::Key_A + 1);
    if (modifiers & Qt::ControlModifier)
        return std::nullopt;
    const QString text = event.text();
    if (text.size() != 1 || text.at(0).unicode() == kDelete)
        return std::nullopt;
    return static_cast<std::int16_t>(text.at(0).unicode());
}

} // namespace

CallSignEdit::CallSignEdit(int maxLength, QWidget* parent) : QLineEdit(parent)
{
    // Every typed character must come through the key rule: no input method may commit text
    // past it.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The length limit of the box; unlike setMaxLength it leaves longer texts set by the
    // program whole.
    setValidator(new CallSignValidator(*this, maxLength));
}

void CallSignEdit::keyPressEvent(QKeyEvent* event)
{
    const std::optional<std::int16_t> typed = TypedCode(*event);
    if (!typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    std::int16_t intKey = *typed;
    switch (CallSignKeyPress(intKey)) {
    case CallSignKey::Plot:
        if (enterCommand_)
            enterCommand_();
        QLineEdit::keyPressEvent(event);
        return;
    case CallSignKey::Refuse:
        if (beep_)
            beep_();
        else
            QApplication::beep();
        event->accept();
        return;
    case CallSignKey::Insert:
        break;
    }
    if (intKey == kBackspace) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!isReadOnly())
        insert(QString(QChar(static_cast<char16_t>(intKey))));
}

} // namespace tarvio
