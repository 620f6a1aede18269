#include "LogTextBox.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace tarvio {

namespace {

/// text with each carriage return + line feed (and a lone carriage return) as one line feed.
QString ToWidgetText(const std::string& text)
{
    QString out = QString::fromStdString(text);
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

} // namespace

std::string LogTextBox::Text() const
{
    QString text = edit_.toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toStdString();
}

void LogTextBox::SetText(const std::string& text)
{
    edit_.setPlainText(ToWidgetText(text));
}

void LogTextBox::Append(const std::string& text)
{
    QTextCursor cursor = edit_.textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(ToWidgetText(text));
    edit_.setTextCursor(cursor);
    edit_.ensureCursorVisible();
}

} // namespace tarvio
