#include "CallSignEdit.h"

#include "app/form/CallSignKeyRule.h"
#include "CallSignValidator.h"

#include <QApplication>
#include <QKeyEvent>

#include <vector>

namespace tarvio {

namespace {

constexpr std::int16_t kBackspace = 8;
constexpr std::int16_t kLineFeed = 10;
constexpr std::int16_t kEnter = 13;
constexpr std::int16_t kDelete = 127;

/// What a key press types, as a Windows edit box receives it.
struct Typed {
    /// The key types no character (arrows, Delete, function keys, modifiers alone, Ctrl with
    /// a key that is no letter): the box handles it as usual.
    bool nothing = false;
    /// The character codes typed, one per UTF-16 unit: a character beyond the first 65536
    /// arrives as its two halves. Empty for an Alt or Meta combination, which types no
    /// character into the box.
    std::vector<std::int16_t> codes;
};

Typed TypedCodes(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool control = modifiers & Qt::ControlModifier;
    const int key = event.key();
    const QString text = event.text();
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return {text.isEmpty(), {}};
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return {false, {control ? kLineFeed : kEnter}};
    if (key == Qt::Key_Backspace)
        return {false, {control ? kDelete : kBackspace}};
    if (control && key >= Qt::Key_A && key <= Qt::Key_Z)
        return {false, {static_cast<std::int16_t>(key - Qt::Key_A + 1)}};
    if (control || text.isEmpty() || key == Qt::Key_Delete)
        return {true, {}};
    Typed typed;
    for (const QChar unit : text)
        typed.codes.push_back(static_cast<std::int16_t>(unit.unicode()));
    return typed;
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
    const Typed typed = TypedCodes(*event);
    if (typed.nothing) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Enter and Backspace go on to the box, which handles them as usual; everything else that
    // types a character is handled here.
    bool passOn = false;
    for (std::int16_t intKey : typed.codes) {
        switch (CallSignKeyPress(intKey)) {
        case CallSignKey::Plot:
            if (enterCommand_)
                enterCommand_();
            passOn = true;
            break;
        case CallSignKey::Refuse:
            if (beep_)
                beep_();
            else
                QApplication::beep();
            break;
        case CallSignKey::Insert:
            if (intKey == kBackspace)
                passOn = true;
            else if (!isReadOnly())
                insert(QString(QChar(static_cast<char16_t>(intKey))));
            break;
        }
    }
    if (passOn)
        QLineEdit::keyPressEvent(event);
    else if (typed.codes.empty())
        event->ignore();
    else
        event->accept();
}

} // namespace tarvio
