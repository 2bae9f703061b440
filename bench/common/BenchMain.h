#pragma once

#include "platform/Application.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

// The main of a benchmark of widgets: offscreen, the program's application set-up, then the
// benchmarks; release() drops what they kept alive while the application still exists.
inline int runWidgetBenchmarks(int argc, char **argv, const std::function<void()> &release = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    plat::initApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (release)
        release();
    return 0;
}
