#pragma once
// The main of the window benchmarks: offscreen unless a platform is named, freed memory kept as the
// program keeps it, and windows drawn in the program's style.

#include "core/data/Memory.h"
#include "ui/common/AppStyle.h"
#include "ui/common/Prompter.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace gz::bench {

inline int runWindowBenchmarks(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    keepFreedMemory();
    QApplication app(argc, argv);
    gz::ui::useProgramStyle();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gz::ui::setPrompter(nullptr); // a benchmark's scripted prompter must not outlive the application
    return 0;
}

} // namespace gz::bench
