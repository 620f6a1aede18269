#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QLocale>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

namespace tarvio::test {

/// A small HTTP/1.1 server on 127.0.0.1 (a free port) inside the test process, on its event loop.
/// It answers GET requests through handler, records each request with its User-Agent and counts
/// the requests in flight (received, not yet answered). Stopped when destroyed.
class TestTileServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers; ///< besides Content-Length and Connection
        bool silent = false;                          ///< never answer (a server that hangs)
    };
    struct Request {
        QString path;
        QByteArray userAgent;
    };

    /// The answer to a request for path (e.g. /15/17437/11371.png).
    std::function<Answer(const QString& path)> handler = [](const QString&) { return Answer{404, {}, {}, false}; };
    /// Milliseconds each answer is held back, so that requests overlap as over a real network.
    int delayMs = 0;
    /// While true, requests are held until Release().
    bool holding = false;

    TestTileServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { Read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
                    inFlight_ -= std::exchange(open_[socket], 0); // the client gave up on them
                    open_.erase(socket);
                    buffers_.erase(socket);
                    socket->deleteLater();
                });
            }
        });
    }

    bool IsListening() const { return server_.isListening(); }
    /// urlPath (e.g. /{z}/{x}/{y}.png) on this server.
    QString Url(const QString& urlPath) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(urlPath);
    }

    const std::vector<Request>& Requests() const { return requests_; }
    int MostInFlight() const { return mostInFlight_; }
    int InFlight() const { return inFlight_; }

    /// Answers the held requests and stops holding.
    void Release()
    {
        holding = false;
        auto held = std::move(held_);
        held_.clear();
        for (const auto& [socket, path] : held)
            Answer_(socket, path);
    }

    /// An HTTP date (RFC 7231), e.g. Sun, 06 Nov 1994 08:49:37 GMT.
    static QByteArray HttpDate(const QDateTime& time)
    {
        return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
    }

    /// Headers that let a client cache an answer for seconds.
    static QList<QPair<QByteArray, QByteArray>> CacheFor(int seconds)
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        return {{"Cache-Control", "max-age=" + QByteArray::number(seconds)},
                {"Date", HttpDate(now)},
                {"Expires", HttpDate(now.addSecs(seconds))}};
    }

private:
    void Read(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            buffer.remove(0, end + 4);
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            Request request{QString::fromLatin1(requestLine.value(1)), {}};
            for (const QByteArray& line : lines.mid(1)) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().toLower() == "user-agent")
                    request.userAgent = line.mid(colon + 1).trimmed();
            }
            requests_.push_back(request);
            ++open_[socket];
            mostInFlight_ = std::max(mostInFlight_, ++inFlight_);
            if (holding)
                held_.emplace_back(socket, request.path);
            else if (delayMs > 0)
                QTimer::singleShot(delayMs, socket, [this, socket, path = request.path] { Answer_(socket, path); });
            else
                Answer_(socket, request.path);
        }
    }

    void Answer_(QPointer<QTcpSocket> socket, const QString& path)
    {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        const Answer answer = handler(path);
        if (answer.silent)
            return;
        const QByteArray phrase = answer.status == 200 ? " OK" : answer.status == 404 ? " Not Found" : " Error";
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + phrase +
                           "\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                           "\r\nConnection: keep-alive\r\n";
        for (const auto& [name, value] : answer.headers)
            reply += name + ": " + value + "\r\n";
        socket->write(reply + "\r\n" + answer.body);
        --open_[socket];
        --inFlight_;
    }

    std::map<QTcpSocket*, QByteArray> buffers_;
    std::map<QTcpSocket*, int> open_; ///< requests received on a socket and not answered
    std::vector<std::pair<QPointer<QTcpSocket>, QString>> held_;
    std::vector<Request> requests_;
    int inFlight_ = 0;
    int mostInFlight_ = 0;
    QTcpServer server_; ///< last: its sockets go first, while the members above still exist
};

} // namespace tarvio::test
