#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace tarvio {

/// The help browser's find bar: a text to look for on the page, Next and Previous, and a close
/// button. Enter finds the next occurrence, Shift+Enter the previous one, Escape closes the bar.
class FindBar final : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    /// Shows the bar and puts the caret into its text, selected.
    void Begin();
    /// The text to look for.
    QString Text() const;
    /// Shows whether the last search found the text.
    void ShowFound(bool found);
    /// Hides the bar.
    void Close();

signals:
    void findNext(const QString& text);
    void findPrevious(const QString& text);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    QLabel* result_;
};

} // namespace tarvio
