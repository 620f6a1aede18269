// aprs-is-standin: a stand-in APRS-IS server on 127.0.0.1 for measurements. It accepts
// clients, answers each login line with a verdict, and sends each client two lines for each of
// N stations (a DF report and a status report, the benchmarks' traffic); then it keeps the
// connection open, sending a keep-alive every 20 s. It prints "port P" once it listens and
// "sent N lines" once a client has been given all of them.
//
//   aprs-is-standin [--stations 100000] [--port 0]

#include "support/AprsTraffic.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    long stations = 100000;
    long port = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stations") == 0 && i + 1 < argc)
            stations = std::strtol(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc)
            port = std::strtol(argv[++i], nullptr, 10);
        else {
            std::fputs("usage: aprs-is-standin [--stations N] [--port P]\n", stderr);
            return 2;
        }
    }
    if (stations < 0 || port < 0 || port > 65535) {
        std::fputs("aprs-is-standin: stations must be 0 or more, the port 0 to 65535\n", stderr);
        return 2;
    }

    QByteArray feed;
    for (const std::string& line : tarvio::sample::DfStationLines(static_cast<std::size_t>(stations)))
        feed += QByteArray::fromStdString(line + "\r\n");
    const long lines = 2 * stations;

    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
        std::fprintf(stderr, "aprs-is-standin: cannot listen: %s\n", server.errorString().toLocal8Bit().constData());
        return 1;
    }
    std::printf("port %u\n", server.serverPort());
    std::fflush(stdout);

    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket* client = server.nextPendingConnection()) {
            client->write("# aprs-is-standin 1.0\r\n");
            QObject::connect(client, &QTcpSocket::readyRead, client, [client, &feed, lines] {
                const bool loggedIn = client->property("loggedIn").toBool();
                const QByteArray received = client->readAll();
                if (loggedIn || !received.contains('\n'))
                    return;
                client->setProperty("loggedIn", true);
                client->write("# logresp standin unverified, server STANDIN\r\n");
                client->write(feed);
                QObject::connect(client, &QTcpSocket::bytesWritten, client, [client, lines] {
                    if (client->bytesToWrite() == 0 && !client->property("reported").toBool()) {
                        client->setProperty("reported", true);
                        std::printf("sent %ld lines\n", lines);
                        std::fflush(stdout);
                    }
                });
            });
            auto* keepAlive = new QTimer(client);
            QObject::connect(keepAlive, &QTimer::timeout, client, [client] { client->write("# keep-alive\r\n"); });
            keepAlive->start(20000);
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        }
    });
    return QCoreApplication::exec();
}
