// Widget tests run on Qt's offscreen platform unless told otherwise, with the game's font.
#include <gtest/gtest.h>

#include <QApplication>

#include "accessibility.h"
#include "classic_font.h"
#include "scaling.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    PrepareScaling();
    QApplication app(argc, argv);
    classic_font::UseForApplication();
    accessibility::Install();  // as the game does, before any widget is asked for its interface
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
