// One running instance per user: who can reach the running instance's socket, a socket left
// behind by a killed instance, and the request to come to the front.
#include "app/startup/SingleInstance.h"

#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstring>
#include <filesystem>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarvio {
namespace {

namespace fs = std::filesystem;

/// Connects a plain local socket to path; whether the connection was accepted.
bool Connects(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

/// A folder that every user may enter, for the sockets of one test.
class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        fs::permissions(folder_.path().toStdString(), fs::perms::all | fs::perms::sticky_bit);
    }
    QString Name() const { return folder_.filePath(QStringLiteral("tarvio-test")); }

    QTemporaryDir folder_;
};

TEST_F(SingleInstanceTest, TheRunningInstanceIsReachableByItsOwnUserOnly)
{
    SingleInstance running(Name());
    ASSERT_FALSE(running.AnotherInstanceRunning());
    EXPECT_TRUE(Connects(Name().toStdString())) << "its own user reaches it";
    if (!test::IsSuperuser())
        GTEST_SKIP() << "another user needs the superuser to become one; this test does not run as the superuser";
    // The folder lets everyone in: only the socket's own permissions keep the other user out.
    const auto reached = test::RunUnprivileged([path = Name().toStdString()] { return Connects(path); });
    ASSERT_TRUE(reached.has_value()) << "the child could not become another user";
    EXPECT_FALSE(*reached) << "another user (nobody) reaches the running instance";
}

TEST_F(SingleInstanceTest, ASocketLeftByAKilledInstanceIsTakenOver)
{
    // A bound socket whose process went away without removing it: nothing answers there.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, Name().toUtf8().constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(Name().toStdString()));
    ASSERT_FALSE(Connects(Name().toStdString()));

    SingleInstance next(Name());
    EXPECT_FALSE(next.AnotherInstanceRunning()) << "a dead socket is no running instance";
    EXPECT_TRUE(Connects(Name().toStdString())) << "the new instance listens in its place";
    SingleInstance third(Name());
    EXPECT_TRUE(third.AnotherInstanceRunning());
}

TEST_F(SingleInstanceTest, ALaterInstanceAsksTheRunningOneToComeToTheFront)
{
    SingleInstance running(Name());
    ASSERT_FALSE(running.AnotherInstanceRunning());
    QSignalSpy asked(&running, &SingleInstance::activationRequested);
    SingleInstance later(Name());
    ASSERT_TRUE(later.AnotherInstanceRunning());
    later.ActivateOtherInstance();
    EXPECT_TRUE(asked.wait(5000));
    EXPECT_EQ(asked.count(), 1);
}

} // namespace
} // namespace tarvio
