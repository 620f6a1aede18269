#include <QCoreApplication>
#include <gmock/gmock.h>

// Entry point of the tests that need Qt's event loop without a screen (sockets, timers): one
// QCoreApplication for the whole run.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
