#pragma once

#include "common/TextBox.h"

class QLineEdit;

namespace tarvio {

/// A one-line text box of the main window as a TextBox. Whatever text the box holds (set by the
/// program or typed), its tooltip and its description for screen readers hold the whole of it,
/// so that a text wider than the box can still be read.
class LineEditTextBox final : public TextBox {
public:
    /// edit: the window's widget; outlives this adapter.
    explicit LineEditTextBox(QLineEdit& edit);
    std::string Text() const override;
    void SetText(const std::string& text) override;
    void Append(const std::string& text) override;

private:
    QLineEdit& edit_;
};

} // namespace tarvio
