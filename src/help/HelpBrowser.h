#pragma once

#include <QPointer>
#include <QWidget>

#include <string>

class QToolBar;

namespace tarvio {

class FindBar;
class HelpView;

/// The help browser window (frmBrowser): the help page in a page view under a toolbar of six
/// buttons, Back, Forward, Stop, Refresh, Home and Search. It remembers its position and size
/// in section HELP of the settings file. Opening it (Open) shows it and restores its placement;
/// closing it, by any road, stores the placement and destroys the window.
class HelpBrowser final : public QWidget {
    Q_OBJECT
public:
    /// strTitle: the program's title, for the caption. strHelpPage: the page to show.
    /// strIniFile: the settings file, the same one start-up reads.
    HelpBrowser(std::string strTitle, std::string strHelpPage, std::string strIniFile, QWidget* parent = nullptr);
    ~HelpBrowser() override;

    /// Opens the window: shows it, restores its stored placement and loads the help page.
    void Open();

    /// A toolbar button's command, by the button's key ("Back" ... "Search"); any other key
    /// does nothing.
    void ButtonClick(const QString& key);

    /// The address loaded when the window opened: the help page.
    QString StartingAddress() const { return startingAddress_; }

    HelpView& View() { return *view_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    /// Puts the toolbar, the page view and the find bar in their places for the client size.
    void LayOut();
    /// Applies the stored placement (section HELP); stops at a value the window cannot take.
    void RestorePlacement();
    /// Stores the placement at closing.
    void StorePlacement();
    /// Searches the page for text, forwards or backwards, starting over at the page's end.
    void Find(const QString& text, bool backwards);
    double LogicalDpi() const;

    std::string strTitle_;
    std::string strHelpPage_;
    std::string strIniFile_;
    QString startingAddress_;
    QToolBar* toolBar_;
    HelpView* view_;
    FindBar* findBar_;
    bool placementStored_ = false;
};

} // namespace tarvio
