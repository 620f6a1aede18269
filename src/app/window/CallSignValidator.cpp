#include "CallSignValidator.h"

#include <QLineEdit>

namespace tarvio {

CallSignValidator::CallSignValidator(QLineEdit& edit, int limit) : QValidator(&edit), edit_(edit), limit_(limit)
{
    // The box validates a change before it reports the new text, so this still holds the
    // length before the change while a change is validated.
    lastLength_ = edit.text().size();
    connect(&edit, &QLineEdit::textChanged, this, [this](const QString& text) { lastLength_ = text.size(); });
}

QValidator::State CallSignValidator::validate(QString& input, int& /*pos*/) const
{
    // Text set by the program leaves the box unmodified: it is taken as it is.
    if (!edit_.isModified())
        return Acceptable;
    if (input.size() <= limit_ || input.size() <= lastLength_)
        return Acceptable;
    return Invalid;
}

} // namespace tarvio
