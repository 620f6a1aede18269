#pragma once

#include <string>

namespace tarvio {

/// A text on the main window (a text box or a label caption) as the program's logic sees it.
/// The window adapts its widgets to it; tests use a text in memory. Texts are UTF-8.
class TextBox {
public:
    virtual ~TextBox() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    /// Puts the caret at the end of the text and inserts text there (the box scrolls to it).
    virtual void Append(const std::string& text) = 0;
};

/// A TextBox that only holds its text.
class MemoryTextBox final : public TextBox {
public:
    explicit MemoryTextBox(std::string text = {}) : text_(std::move(text)) {}
    std::string Text() const override { return text_; }
    void SetText(const std::string& text) override { text_ = text; }
    void Append(const std::string& text) override { text_ += text; }

private:
    std::string text_;
};

} // namespace tarvio
