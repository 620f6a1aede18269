#include "ErrorBox.h"

#include <QMessageBox>
#include <QString>

#include <cstdlib>

namespace tarvio {

std::string ErrorBoxText(const std::string& strHelpPage, const std::string& message)
{
    const std::string lineBreak = "\r\n";
    return "The following error has ocurred, you may want to read the online help file (" + strHelpPage +
           ") on this :" + lineBreak + lineBreak + message + lineBreak + lineBreak + "The program will be stopped";
}

void ReportError(const std::string& strTitle, const std::string& strHelpPage, const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(strTitle + " Error message"),
                    QString::fromStdString(ErrorBoxText(strHelpPage, message)), QMessageBox::Ok);
    box.exec();
    std::_Exit(EXIT_FAILURE);
}

} // namespace tarvio
