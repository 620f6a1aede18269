#include "HuntWindowKeeper.h"

#include "app/hunt/HuntPlacement.h"
#include "huntwindow/HuntWindow.h"

namespace tarvio {

HuntWindowKeeper::HuntWindowKeeper(HuntSession& session, Options& options, timing::Scheduler& scheduler,
                                   std::string iniPath)
    : session_(session), options_(options), scheduler_(scheduler), iniPath_(std::move(iniPath))
{
    session_.AddObserver(*this);
}

HuntWindowKeeper::~HuntWindowKeeper()
{
    session_.RemoveObserver(*this);
    // Also a window that closed and waits for its deferred deletion: it must not outlive the
    // session and the scheduler it uses.
    if (window_) {
        window_->SetClosed({});
        delete window_;
    }
}

HuntWindow* HuntWindowKeeper::Window() const
{
    return open_ ? window_.data() : nullptr;
}

void HuntWindowKeeper::Toggle()
{
    if (Window() != nullptr)
        Close();
    else
        Open();
}

void HuntWindowKeeper::Close()
{
    if (HuntWindow* window = Window())
        window->close();
}

void HuntWindowKeeper::Open()
{
    delete window_; // one that closed and waits for its deferred deletion
    auto* window = new HuntWindow(session_.Log(), session_.Colours(), scheduler_, [this] { return session_.Now(); });
    window_ = window;
    open_ = true;
    window->SetLogChanged([this] { session_.LogChanged(); });
    window->SetSettingsChanged([this](int minutes, const std::string& stations) {
        options_.intHuntMinutes = minutes;
        options_.strHuntStations = stations;
    });
    window->SetClosed([this, window] {
        open_ = false;
        const QRect frame = window->Placement();
        StoreHuntPlacement(iniPath_, {frame.x(), frame.y(), frame.width(), frame.height()});
    });
    if (const std::optional<HuntPlacement> placement = ReadHuntPlacementCreatingDefaults(iniPath_))
        window->SetPlacement(QRect(placement->left, placement->top, placement->width, placement->height));
    window->SetResult(session_.Result());
    window->Open();
}

void HuntWindowKeeper::LogShown()
{
    if (HuntWindow* window = Window())
        window->Refresh();
}

void HuntWindowKeeper::ResultChanged()
{
    if (HuntWindow* window = Window())
        window->SetResult(session_.Result());
}

} // namespace tarvio
