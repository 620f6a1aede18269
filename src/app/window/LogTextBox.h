#pragma once

#include "common/TextBox.h"

class QPlainTextEdit;

namespace tarvio {

/// The multi-line status log as a TextBox. The program's texts separate lines by carriage
/// return and line feed; the widget holds plain line feeds. Text() gives each line break back
/// as carriage return and line feed, so that lengths and texts are those the program wrote.
class LogTextBox final : public TextBox {
public:
    /// edit: the window's widget; outlives this adapter.
    explicit LogTextBox(QPlainTextEdit& edit) : edit_(edit) {}
    std::string Text() const override;
    void SetText(const std::string& text) override;
    /// Inserts text at the end and scrolls to it.
    void Append(const std::string& text) override;

private:
    QPlainTextEdit& edit_;
};

} // namespace tarvio
