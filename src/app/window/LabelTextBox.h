#pragma once

#include "common/TextBox.h"

#include <QString>

class QLabel;

namespace tarvio {

/// A caption of the main window (a label) as a TextBox. A caption with an accessible name of
/// its own would hide its text from screen readers, so the text is also its accessible
/// description; and it is its tooltip, for a text that the caption cannot show whole.
class LabelTextBox final : public TextBox {
public:
    /// label: the window's widget; outlives this adapter. Its text becomes its description.
    explicit LabelTextBox(QLabel& label);
    std::string Text() const override;
    void SetText(const std::string& text) override;
    void Append(const std::string& text) override;

private:
    void Show(const QString& text);

    QLabel& label_;
};

} // namespace tarvio
