#pragma once

#include "stations/TextBox.h"

class QLabel;

namespace tarvio {

/// A caption of the main window (a label) as a TextBox.
class LabelTextBox final : public TextBox {
public:
    /// label: the window's widget; outlives this adapter.
    explicit LabelTextBox(QLabel& label) : label_(label) {}
    std::string Text() const override;
    void SetText(const std::string& text) override;
    void Append(const std::string& text) override;

private:
    QLabel& label_;
};

} // namespace tarvio
