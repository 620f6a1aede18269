#include "FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tarvio {

FindBar::FindBar(QWidget* parent) : QWidget(parent), edit_(new QLineEdit(this)), result_(new QLabel(this))
{
    setObjectName(QStringLiteral("findBar"));
    auto* label = new QLabel(tr("&Find:"), this);
    label->setBuddy(edit_);
    edit_->setObjectName(QStringLiteral("findText"));
    edit_->setAccessibleName(tr("Find on page"));
    edit_->setClearButtonEnabled(true);

    auto* next = new QToolButton(this);
    next->setObjectName(QStringLiteral("findNext"));
    next->setText(tr("Next"));
    next->setToolTip(tr("Find the next occurrence (Enter)"));
    auto* previous = new QToolButton(this);
    previous->setObjectName(QStringLiteral("findPrevious"));
    previous->setText(tr("Previous"));
    previous->setToolTip(tr("Find the previous occurrence (Shift+Enter)"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("findClose"));
    close->setText(tr("Close"));
    close->setToolTip(tr("Close the find bar (Escape)"));
    result_->setObjectName(QStringLiteral("findResult"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(label);
    layout->addWidget(edit_, 1);
    layout->addWidget(next);
    layout->addWidget(previous);
    layout->addWidget(result_);
    layout->addWidget(close);

    edit_->installEventFilter(this);
    connect(next, &QToolButton::clicked, this, [this] { emit findNext(Text()); });
    connect(previous, &QToolButton::clicked, this, [this] { emit findPrevious(Text()); });
    connect(close, &QToolButton::clicked, this, &FindBar::Close);
}

void FindBar::Begin()
{
    show();
    result_->clear();
    edit_->setFocus(Qt::ShortcutFocusReason);
    edit_->selectAll();
}

QString FindBar::Text() const
{
    return edit_->text();
}

void FindBar::ShowFound(bool found)
{
    result_->setText(found ? QString() : tr("Not found"));
}

void FindBar::Close()
{
    hide();
    emit closed();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edit_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (key->modifiers() & Qt::ShiftModifier)
            emit findPrevious(Text());
        else
            emit findNext(Text());
        return true;
    }
    return false;
}

} // namespace tarvio
