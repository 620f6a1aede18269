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
    // The box shows its line breaks as line feeds. The same title and text go to the error
    // output, for whoever started the program from a terminal or a script.
    QString shown = QString::fromStdString(ErrorBoxText(strHelpPage, message));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::cerr << title << "\n" << shown.toStdString() << std::endl;
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title), shown, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("errorBox"));
    // The text is shown as it is, also where a path holds characters that look like markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    std::_Exit(EXIT_FAILURE);
}

} // namespace tarvio
