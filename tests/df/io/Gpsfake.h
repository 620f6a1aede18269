#pragma once

// The real gpsd on a free port of 127.0.0.1, fed an NMEA log by gpsfake (Debian's gpsd-clients):
// at gpsfake's own pace (-c: seconds between sentences) or sentence by sentence as the test
// releases them (-i).

#include <QProcess>
#include <QStringList>
#include <QTcpServer>

#include <string>

namespace tarvio::test {

class Gpsfake {
public:
    ~Gpsfake() { Stop(); }

    /// Starts gpsfake playing log once (-1) to a gpsd of its own on a free port; options are
    /// gpsfake's ({"-c", "0.1"}, {"-i"}). gpsd comes up a moment later: clients retry.
    bool Start(const QString& log, const QStringList& options)
    {
        {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return false;
            port_ = probe.serverPort();
        }
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start("gpsfake", QStringList{"-1", "-q", "-P", QString::number(port_)} + options + QStringList{log});
        return process_.waitForStarted(10000);
    }

    quint16 Port() const { return port_; }

    /// With -i: lets gpsfake write its next count sentences (it asks before each one).
    void Release(int count) { process_.write(QByteArray(count, '\n')); }

    /// What gpsfake and its gpsd wrote (with -i its prompts: each sentence it is about to write).
    std::string Output()
    {
        output_ += process_.readAll().toStdString();
        return output_;
    }

    /// Ends gpsfake, which ends its gpsd. A single-stepping gpsfake blocked on its prompt ends
    /// when its input closes; SIGTERM only makes it end gpsd; SIGKILL is the last resort.
    void Stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.closeWriteChannel();
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
        Output();
    }

private:
    QProcess process_;
    quint16 port_ = 0;
    std::string output_;
};

} // namespace tarvio::test
