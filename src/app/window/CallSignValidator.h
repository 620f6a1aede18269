#pragma once

#include <QValidator>

class QLineEdit;

namespace tarvio {

/// The length limit of a call-sign box for what the user brings in, by typing, pasting or
/// dropping: no edit of the user's may make the text longer than the limit. A longer text
/// that the program set is taken whole, and the user may still shorten it.
class CallSignValidator final : public QValidator {
    Q_OBJECT
public:
    /// edit: the box; it tells whether a change is the user's. limit: characters.
    CallSignValidator(QLineEdit& edit, int limit);

    State validate(QString& input, int& pos) const override;

private:
    const QLineEdit& edit_;
    int limit_;
    qsizetype lastLength_ = 0; ///< characters of the box's text before the change validated
};

} // namespace tarvio
