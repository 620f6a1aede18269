#include "ErrorBox.h"

#include <QMessageBox>
#include <QString>

#include <cstdlib>
#include <iostream>

namespace tarvio {

std::string ErrorBoxText(const std::string& strHelpPage, const std::string& message)
{
    const std::string lineBreak = "\r\n";
    return "The following error has ocurred, you may want to read the online help file (" + strHelpPage +
           ") on this :" + lineBreak + lineBreak + message + lineBreak + lineBreak + "The program will be stopped";
}

void ReportError(const std::string& strTitle, const std::string& strHelpPage, const std::string& message)
{
    const std::string title = strTitle + " Error message";
    const std::string text = ErrorBoxText(strHelpPage, message);
    // The same text on the error output, for whoever started the program from a terminal or a
    // script; the box shows the line breaks as line feeds.
    std::cerr << title << ": " << message << std::endl;
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title), shown, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("errorBox"));
    box.exec();
    std::_Exit(EXIT_FAILURE);
}

} // namespace tarvio
