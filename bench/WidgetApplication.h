// The Qt application object a benchmark that paints or builds widgets needs, on no screen
// unless one is asked for.
#pragma once

#include <QApplication>

#include <cstdlib>

namespace kzev::bench {

inline QApplication& widgetApplication()
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "kzev_bench";
    static char* argv[] = { name, nullptr };
    static QApplication application(argc, argv);
    return application;
}

} // namespace kzev::bench
