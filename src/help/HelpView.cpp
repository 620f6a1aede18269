#include "HelpView.h"

#include <QTextDocument>

namespace tarvio {

HelpView::HelpView(QWidget* parent) : QTextBrowser(parent)
{
    setOpenExternalLinks(true);
}

QVariant HelpView::loadResource(int type, const QUrl& name)
{
    QVariant resource = QTextBrowser::loadResource(type, name);
    if (type == QTextDocument::HtmlResource && !resource.isValid()) {
        const QString where = name.isLocalFile() ? name.toLocalFile() : name.toString();
        resource = QStringLiteral("<html><body><h2>Page not found</h2><p>The page <code>%1</code> cannot be "
                                  "read.</p></body></html>")
                       .arg(where.toHtmlEscaped());
    }
    return resource;
}

} // namespace tarvio
