// Runs the tests inside one QApplication on Qt's offscreen platform.
#include "runner.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return thwonk::testing::runWidgetTests(argc, argv);
}
