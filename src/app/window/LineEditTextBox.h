#pragma once

#include "common/TextBox.h"

class QLineEdit;

namespace tarvio {

/// A one-line text box of the main window as a TextBox.
class LineEditTextBox final : public TextBox {
public:
    /// edit: the window's widget; outlives this adapter.
    explicit LineEditTextBox(QLineEdit& edit) : edit_(edit) {}
    std::string Text() const override;
    void SetText(const std::string& text) override;
    void Append(const std::string& text) override;

private:
    QLineEdit& edit_;
};

} // namespace tarvio
