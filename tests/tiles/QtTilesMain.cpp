#include <QGuiApplication>
#include <gmock/gmock.h>

// Entry point of the tile tests that need Qt: one QGuiApplication (painting, fonts), offscreen.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
