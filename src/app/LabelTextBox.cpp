#include "LabelTextBox.h"

#include <QLabel>

namespace tarvio {

std::string LabelTextBox::Text() const
{
    return label_.text().toStdString();
}

void LabelTextBox::SetText(const std::string& text)
{
    label_.setText(QString::fromStdString(text));
}

void LabelTextBox::Append(const std::string& text)
{
    label_.setText(label_.text() + QString::fromStdString(text));
}

} // namespace tarvio
