#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace tarvio {

/// One running instance of the program per user. The first instance listens on a local socket
/// whose name holds the user's id and which only that user can reach; a later instance finds
/// it by connecting, and asks it to come to the front. The socket lives in the folder for
/// temporary files (TMPDIR, else /tmp).
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    /// name: the socket's name, e.g. SocketNameForUser().
    explicit SingleInstance(QString name, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// The socket name of the program for the user running it: "tarvio-" and the user's id.
    static QString SocketNameForUser();

    /// Whether another instance already holds the name. If not, this instance takes the name
    /// (replacing a name left behind by an instance that ended without releasing it).
    bool AnotherInstanceRunning();

    /// Asks the running instance to bring its main window to the front; does not wait for it.
    void ActivateOtherInstance();

signals:
    /// Another instance asked this one to bring its main window to the front.
    void activationRequested();

private:
    void OnNewConnection();

    QString name_;
    QLocalServer* server_ = nullptr;
};

} // namespace tarvio
