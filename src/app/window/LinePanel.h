#pragma once

#include <QWidget>

namespace tarvio {

/// The main window's client area: it draws the lines that join the bearing rows to the
/// intersection boxes; the controls lie on it.
class LinePanel final : public QWidget {
    Q_OBJECT
public:
    explicit LinePanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tarvio
