#pragma once

#include <QTextBrowser>

namespace tarvio {

/// The help browser's page view: a text browser that shows a short notice instead of an empty
/// page when a page cannot be read.
class HelpView final : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpView(QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;
};

} // namespace tarvio
