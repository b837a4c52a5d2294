#include "codec/clsLS11.h"
#include "demo/DemoArchive.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// The demo tool's archive of 999 officers in each of six scenarios, its blocks, and the same
// bytes joined and deflated at zlib's default level.
struct Fixture
{
    QByteArray archive = demoArchive(true);
    BlockList blocks = clsLS11().DecodeLS11(archive);
    QByteArray decoded;
    QByteArray deflated;

    Fixture()
    {
        for (const BlockData &block : std::as_const(blocks))
            decoded += block.Data;
        uLongf size = compressBound(decoded.size());
        deflated.resize(size);
        compress2(reinterpret_cast<Bytef *>(deflated.data()), &size,
            reinterpret_cast<const Bytef *>(decoded.constData()), decoded.size(), 6);
        deflated.resize(size);
    }
};

const Fixture &fixture()
{
    static const Fixture data;
    return data;
}

void decodeLS11(benchmark::State &state, clsLS11::Speed speed)
{
    clsLS11 codec(speed);
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.DecodeLS11(fixture().archive));
    state.SetBytesProcessed(state.iterations() * fixture().decoded.size());
}

void encodeLS11(benchmark::State &state, clsLS11::Speed speed)
{
    clsLS11 codec(speed);
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.EncodeLS11(fixture().blocks));
    state.SetBytesProcessed(state.iterations() * fixture().decoded.size());
}

void zlibInflate(benchmark::State &state)
{
    QByteArray out(fixture().decoded.size(), Qt::Uninitialized);
    for (auto _ : state) {
        uLongf size = out.size();
        const int result = uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
            reinterpret_cast<const Bytef *>(fixture().deflated.constData()),
            fixture().deflated.size());
        if (result != Z_OK || size != uLongf(out.size()))
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * fixture().decoded.size());
}

// The console table, and each benchmark's time per run kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Plain text: the table goes into the README as printed.
    RatioReporter()
        : ConsoleReporter(OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the median stands for the benchmark.
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                seconds[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }

    void printRatio(
        const char *what, const std::string &name, const std::string &against, double target) const
    {
        const auto it = seconds.find(name);
        const auto base = seconds.find(against);
        if (it == seconds.end() || base == seconds.end())
            return;
        const double ratio = base->second / it->second;
        std::printf("%-44s %6.2fx zlib inflate (target %.0fx: %s)\n", what, ratio, target,
            ratio >= target ? "met" : "not met");
    }

private:
    std::map<std::string, double> seconds;
};

} // namespace

BENCHMARK_CAPTURE(decodeLS11, fast, clsLS11::Speed::Fast)->Name("DecodeLS11");
BENCHMARK_CAPTURE(decodeLS11, reference, clsLS11::Speed::ReferenceOnly)
    ->Name("DecodeLS11/reference");
BENCHMARK_CAPTURE(encodeLS11, fast, clsLS11::Speed::Fast)->Name("EncodeLS11");
BENCHMARK_CAPTURE(encodeLS11, reference, clsLS11::Speed::ReferenceOnly)
    ->Name("EncodeLS11/reference");
BENCHMARK(zlibInflate)->Name("zlib inflate");

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("Archive %lld bytes, decoded %lld bytes, deflated %lld bytes\n",
        static_cast<long long>(fixture().archive.size()),
        static_cast<long long>(fixture().decoded.size()),
        static_cast<long long>(fixture().deflated.size()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("Decode throughput", "DecodeLS11", "zlib inflate", 2);
    reporter.printRatio("Encode throughput", "EncodeLS11", "zlib inflate", 3);
    benchmark::Shutdown();
    return 0;
}
