#include "MainWindow.h"

#include "app/form/AboutText.h"
#include "app/form/MainWindowLayout.h"
#include "app/plot/PlotCommand.h"
#include "app/plot/PlotRunExport.h"
#include "app/plot/ProgramState.h"
#include "CallSignEdit.h"
#include "LabelTextBox.h"
#include "LineEditTextBox.h"
#include "LinePanel.h"
#include "LogTextBox.h"
#include "common/StatusLog.h"
#include "common/Twips.h"

#include "help/HelpBrowser.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWindow>

#include <stdexcept>


namespace tarvio {

namespace {

/// The heading font: "MS Sans Serif", 8.25 points, bold, at its normal width. Where that
/// family is not installed the window's own family stands in for it.
QFont HeadingFont(QFont font)
{
    font.setFamilies({QStringLiteral("MS Sans Serif"), QFontInfo(font).family()});
    font.setPointSizeF(8.25);
    font.setBold(true);
    font.setStretch(QFont::Unstretched);
    return font;
}

} // namespace

MainWindow::MainWindow(std::string strTitle, ProgramPaths paths, ProgramState& state, OptionMenu& options,
                       QWidget* parent)
    : QMainWindow(parent), strTitle_(std::move(strTitle)), paths_(std::move(paths)), state_(state),
      optionMenu_(options)
{
    setObjectName(QStringLiteral("frmTarvio"));
    // A single border: a minimize button, no maximize button; the user may make the window
    // larger than designed, and the log grows with it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The window's standard font: 8.25 points, semi-condensed, so that a point text such as
    // 48.09.15N, 011.35.53E fits its box with the window at its designed size.
    QFont standard = font();
    standard.setPointSizeF(8.25);
    standard.setStretch(QFont::SemiCondensed);
    setFont(standard);

    BuildMenus();
    BuildControls();

    const double dpi = LogicalDpi();
    const QSize client(TwipsToPixels(kMainClientWidth, dpi), TwipsToPixels(kMainClientHeight, dpi));
    auto* area = static_cast<LinePanel*>(centralWidget());
    area->setMinimumSize(client);
    area->GrowWithArea(area->findChild<QPlainTextEdit*>(), client);
    const QSize designed(client.width(), client.height() + menuBar()->sizeHint().height());
    setMinimumSize(designed);
    resize(designed);
}

MainWindow::~MainWindow()
{
    optionMenu_.SetChanged({});
    delete helpBrowser_;
}

HelpBrowser* MainWindow::Help() const
{
    return helpBrowser_;
}

double MainWindow::LogicalDpi() const
{
    return screen()->logicalDotsPerInch();
}

void MainWindow::BuildMenus()
{
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("mnFile"));
    QAction* save = file->addAction(tr("&Save settings"));
    save->setObjectName(QStringLiteral("mnuFileSave"));
    connect(save, &QAction::triggered, this, [this] {
        if (commands_.saveSettings)
            commands_.saveSettings();
    });
    QAction* exportPlot = file->addAction(tr("&Export…"));
    exportPlot->setObjectName(QStringLiteral("mnuFileExport"));
    connect(exportPlot, &QAction::triggered, this, &MainWindow::ExportCommand);
    QAction* hunt = file->addAction(tr("&Hunt…"));
    hunt->setObjectName(QStringLiteral("mnuFileHunt"));
    connect(hunt, &QAction::triggered, this, [this] {
        if (commands_.hunt)
            commands_.hunt();
    });
    QAction* exit = file->addAction(tr("E&xit"));
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* options = bar->addMenu(tr("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    replotAction_ = options->addAction(tr("Replot after redraw"));
    replotAction_->setObjectName(QStringLiteral("mnOptionsReplot"));
    replotAction_->setCheckable(true);
    connect(replotAction_, &QAction::triggered, this, [this] { optionMenu_.ToggleReplot(); });
    for (const AddedOption& option : AddedOptions())
        if (option.menuText != nullptr && option.place == OptionPlace::BesideReplot)
            AddOptionItem(*options, option);

    QMenu* ignore = options->addMenu(QStringLiteral("ignore intersection if distance more then "));
    ignore->setObjectName(QStringLiteral("mnuIgnore"));
    int index = 1;
    for (const std::string& caption : OptionMenu::IgnoreDistanceCaptions()) {
        QAction* item = ignore->addAction(QString::fromStdString(caption));
        item->setObjectName(QStringLiteral("mnuIgnoreDistance"));
        item->setProperty("index", index);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, index] { optionMenu_.SelectIgnoreDistance(index); });
        ignoreDistanceActions_.push_back(item);
        ++index;
    }

    QMenu* line = options->addMenu(tr("Line thickness"));
    line->setObjectName(QStringLiteral("mnuLine"));
    index = 1;
    for (const std::string& caption : OptionMenu::LineThicknessCaptions()) {
        QAction* item = line->addAction(QString::fromStdString(caption));
        item->setObjectName(QStringLiteral("mnuLineThickness"));
        item->setProperty("index", index);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, index] { optionMenu_.SelectLineThickness(index); });
        lineThicknessActions_.push_back(item);
        ++index;
    }

    for (const AddedOption& option : AddedOptions())
        if (option.menuText != nullptr && option.place == OptionPlace::AtTheEnd)
            AddOptionItem(*options, option);

    QAction* plot = bar->addAction(tr("&Plot"));
    plot->setObjectName(QStringLiteral("mnuPlot"));
    connect(plot, &QAction::triggered, this, &MainWindow::Plot);
    QAction* about = bar->addAction(tr("&About"));
    about->setObjectName(QStringLiteral("mnAbout"));
    connect(about, &QAction::triggered, this, &MainWindow::About);
    QAction* help = bar->addAction(tr("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, &MainWindow::ToggleHelp);

    // The check marks follow the option menu, whoever changes it: its commands, the settings.
    optionMenu_.SetChanged([this] {
        ShowCheckMarks();
        emit optionsChanged();
    });
    ShowCheckMarks();
}

void MainWindow::AddOptionItem(QMenu& menu, const AddedOption& option)
{
    QAction* item = menu.addAction(tr(option.menuText));
    item->setObjectName(QString::fromLatin1(option.objectName));
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, &option] { optionMenu_.Toggle(option); });
    optionActions_.emplace_back(item, &option);
}

void MainWindow::BuildControls()
{
    auto* client = new LinePanel(this);
    setCentralWidget(client);
    const double dpi = LogicalDpi();
    const QFont heading = HeadingFont(font());

    for (const ControlPlace& place : MainWindowControls()) {
        QWidget* widget = nullptr;
        TextBox* box = nullptr;
        const QString text = QString::fromStdString(place.text);
        switch (place.kind) {
        case ControlKind::CallSignBox: {
            auto* edit = new CallSignEdit(kCallSignMaxLength, client);
            edit->setText(text);
            edit->setEnterCommand([this] { Plot(); });
            textBoxes_.push_back(std::make_unique<LineEditTextBox>(*edit));
            box = textBoxes_.back().get();
            widget = edit;
            break;
        }
        case ControlKind::TextBox: {
            auto* edit = new QLineEdit(text, client);
            textBoxes_.push_back(std::make_unique<LineEditTextBox>(*edit));
            box = textBoxes_.back().get();
            widget = edit;
            break;
        }
        case ControlKind::LogBox: {
            auto* log = new QPlainTextEdit(text, client);
            log->setLineWrapMode(QPlainTextEdit::NoWrap);
            log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            textBoxes_.push_back(std::make_unique<LogTextBox>(*log));
            box = textBoxes_.back().get();
            widget = log;
            break;
        }
        case ControlKind::Label:
        case ControlKind::WrappingLabel: {
            auto* label = new QLabel(text, client);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(place.kind == ControlKind::WrappingLabel);
            if (place.role != ControlRole::Caption) {
                textBoxes_.push_back(std::make_unique<LabelTextBox>(*label));
                box = textBoxes_.back().get();
            }
            widget = label;
            break;
        }
        }
        widget->setObjectName(QString::fromStdString(place.name));
        widget->setGeometry(TwipsToPixels(place.left, dpi), TwipsToPixels(place.top, dpi),
                            TwipsToPixels(place.width, dpi), TwipsToPixels(place.height, dpi));
        if (place.bold)
            widget->setFont(heading);
        if (!place.accessibleName.empty())
            widget->setAccessibleName(QString::fromStdString(place.accessibleName));

        switch (place.role) {
        case ControlRole::Caption: break;
        case ControlRole::CallSign: controls_.callSigns.at(place.index) = box; break;
        case ControlRole::Bearing: controls_.bearings.at(place.index) = box; break;
        case ControlRole::Pair:
            controls_.pairs.at(place.index) = box;
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
                pairBoxes_.push_back(edit);
            break;
        case ControlRole::Solution:
            controls_.solution = box;
            solutionBox_ = qobject_cast<QLineEdit*>(widget);
            break;
        case ControlRole::ObjectState: controls_.objectState = box; break;
        case ControlRole::StatusLog: controls_.status = box; break;
        }
    }
    if (!controls_.AllBound())
        throw std::logic_error("The main window's layout leaves a text of the plot command without its control");
    for (QLineEdit* edit : pairBoxes_)
        connect(edit, &QLineEdit::textChanged, this, &MainWindow::ShowDistanceTips);
    if (solutionBox_)
        connect(solutionBox_, &QLineEdit::textChanged, this, &MainWindow::ShowDistanceTips);
}

void MainWindow::ShowDistanceTips()
{
    // A box's tooltip holds its whole text (LineEditTextBox); the hint follows it.
    const auto show = [](QLineEdit* edit, const QString& tip) {
        edit->setToolTip(tip.isEmpty() ? edit->text() : edit->text() + QLatin1Char('\n') + tip);
    };
    QString beyond;
    for (QLineEdit* edit : pairBoxes_) {
        const QString tip = QString::fromStdString(IgnoreDistanceTip(edit->text().toStdString()));
        show(edit, tip);
        if (beyond.isEmpty())
            beyond = tip;
    }
    if (solutionBox_)
        show(solutionBox_, solutionBox_->text() == QLatin1String("No solution") ? beyond : QString());
}

void MainWindow::ShowCheckMarks()
{
    replotAction_->setChecked(optionMenu_.ReplotChecked());
    for (const auto& [action, option] : optionActions_)
        action->setChecked(optionMenu_.Checked(*option));
    for (std::size_t i = 0; i < ignoreDistanceActions_.size(); ++i)
        ignoreDistanceActions_[i]->setChecked(optionMenu_.IgnoreDistanceChecked(static_cast<int>(i) + 1));
    for (std::size_t i = 0; i < lineThicknessActions_.size(); ++i)
        lineThicknessActions_[i]->setChecked(optionMenu_.LineThicknessChecked(static_cast<int>(i) + 1));
}

void MainWindow::SetCaption()
{
    setWindowTitle(QString::fromStdString(strTitle_));
}

void MainWindow::MakeTopmost()
{
    // Raised first, above the windows opened before (the host's map), also where no window
    // manager keeps it on top. Then the flags change through the window handle, which keeps
    // the window where it is, mapped and of the same size; setWindowFlags would hide it and
    // create it anew.
    raise();
    overrideWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    if (QWindow* window = windowHandle())
        window->setFlags(windowFlags());
}

void MainWindow::FillCallSigns()
{
    for (std::size_t i = 0; i < state_.stations.size(); ++i)
        controls_.callSigns[i]->SetText(state_.stations[i].strCall);
}

void MainWindow::Plot()
{
    if (commands_.plot)
        commands_.plot();
}

void MainWindow::ExportCommand()
{
    std::string path;
    if (AnythingToExport(state_)) {
        QFileDialog dialog(this, tr("Export the last plot"), lastExport_);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters({tr("GeoJSON (*.geojson *.json)"), tr("KML (*.kml)")});
        dialog.setDefaultSuffix(QStringLiteral("geojson"));
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            dialog.setDefaultSuffix(filter.startsWith(QLatin1String("KML")) ? QStringLiteral("kml")
                                                                             : QStringLiteral("geojson"));
        });
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        lastExport_ = dialog.selectedFiles().front();
        path = lastExport_.toStdString();
    }
    ExportLastPlot(state_, path, *controls_.status);
}

void MainWindow::About()
{
    controls_.status->SetText(AboutText(strTitle_));
}

void MainWindow::ToggleHelp()
{
    blnHelpOpen_ = !blnHelpOpen_;
    if (blnHelpOpen_) {
        helpBrowser_ = new HelpBrowser(strTitle_, paths_.strHelpPage, paths_.strIniFile);
        helpBrowser_->Open();
    } else {
        CloseHelpBrowser();
    }
}

void MainWindow::BringToFront()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void MainWindow::RememberPosition()
{
    if (isMinimized())
        return;
    const double dpi = LogicalDpi();
    remembered_.Remember(PixelsToTwips(x(), dpi), PixelsToTwips(y(), dpi));
}

void MainWindow::CloseHelpBrowser()
{
    if (helpBrowser_)
        helpBrowser_->close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (shutDown_)
        return;
    shutDown_ = true;
    emit shuttingDown();
    emit closed();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    RememberPosition();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        RememberPosition();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    RememberPosition();
}

} // namespace tarvio
