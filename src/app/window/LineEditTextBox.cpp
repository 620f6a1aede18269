#include "LineEditTextBox.h"

#include <QLineEdit>

namespace tarvio {

namespace {

void ShowWhole(QLineEdit& edit, const QString& text)
{
    edit.setToolTip(text);
    edit.setAccessibleDescription(text);
}

} // namespace

LineEditTextBox::LineEditTextBox(QLineEdit& edit) : edit_(edit)
{
    ShowWhole(edit_, edit_.text());
    QObject::connect(&edit_, &QLineEdit::textChanged, &edit_, [edit = &edit_](const QString& text) { ShowWhole(*edit, text); });
}

std::string LineEditTextBox::Text() const
{
    return edit_.text().toStdString();
}

void LineEditTextBox::SetText(const std::string& text)
{
    edit_.setText(QString::fromStdString(text));
    edit_.setCursorPosition(0);
}

void LineEditTextBox::Append(const std::string& text)
{
    edit_.setText(edit_.text() + QString::fromStdString(text));
    edit_.end(false);
}

} // namespace tarvio
