#include "LineEditTextBox.h"

#include <QLineEdit>

namespace tarvio {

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
