#include "BenchSummary.h"

#include "Platform/Runtime/MemoryReuse.h"

#include <benchmark/benchmark.h>

// Benchmarks of widgets run under a widget application, the others under a GUI one.
#ifdef KITELINE_BENCH_WIDGETS
#include <QApplication>
using BenchApplication = QApplication;
#else
#include <QGuiApplication>
using BenchApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    // Memory is reused as in the application.
    kiteline::keepFreedMemoryForReuse();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    kiteline::printBenchSummaries();
    ::benchmark::Shutdown();
    return 0;
}
