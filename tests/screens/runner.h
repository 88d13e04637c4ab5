// Runs the GoogleTest tests of a program inside one QApplication, with the game's stand-in faces.
#pragma once

#include "app/controls.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace thwonk::testing {

inline int runWidgetTests(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    installFaceSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace thwonk::testing
