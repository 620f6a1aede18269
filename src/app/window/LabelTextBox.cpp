#include "LabelTextBox.h"

#include <QLabel>

namespace tarvio {

LabelTextBox::LabelTextBox(QLabel& label) : label_(label)
{
    label_.setAccessibleDescription(label_.text());
    label_.setToolTip(label_.text());
}

std::string LabelTextBox::Text() const
{
    return label_.text().toStdString();
}

void LabelTextBox::SetText(const std::string& text)
{
    Show(QString::fromStdString(text));
}

void LabelTextBox::Append(const std::string& text)
{
    Show(label_.text() + QString::fromStdString(text));
}

void LabelTextBox::Show(const QString& text)
{
    label_.setText(text);
    label_.setAccessibleDescription(text);
    label_.setToolTip(text);
}

} // namespace tarvio
