/*
 * Times decoding and encoding with clsLS11 against zlib's inflate on the same decoded bytes, for a
 * random and a shaped archive. main() builds both fixtures first, registers five benchmarks for
 * each, runs them and prints ratios from the times the reporter kept. The names built in
 * registerBenchmarks() are the keys main() looks up, so the two have to change together.
 */
#include "MedianReporter.h"
#include "ShapedArchive.h"

#include "codec/clsLS11.h"
#include "demo/DemoArchive.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

// One archive, its blocks, and the same bytes joined and deflated at zlib's default level.
struct Fixture
{
    const char *name;
    QByteArray archive;
    BlockList blocks;
    QByteArray decoded;
    QByteArray deflated;

    Fixture(const char *archiveName, const QByteArray &bytes, const BlockList &expected)
        : name(archiveName)
        , archive(bytes)
        , blocks(clsLS11().DecodeLS11(bytes))
    {
        // An empty expected list skips the comparison; otherwise the archive must decode to
        // exactly these blocks before anything is timed.
        if (!expected.isEmpty() && blocks != expected)
            qFatal("the %s archive does not decode to its blocks", name);
        for (const BlockData &block : std::as_const(blocks))
            decoded += block.Data;
        // compress2() takes the buffer's capacity in size and leaves the compressed length there,
        // to which the second resize cuts the buffer.
        uLongf size = compressBound(decoded.size());
        deflated.resize(size);
        compress2(reinterpret_cast<Bytef *>(deflated.data()), &size,
            reinterpret_cast<const Bytef *>(decoded.constData()), decoded.size(), 6);
        deflated.resize(size);
    }
};

// The demo tool's archive of 999 officers in each of six scenarios: uniformly random records,
// coded by the program's own encoder (literals only). The targets hold on this one.
const Fixture &randomFixture()
{
    static const Fixture data("random", demoArchive(true), {});
    return data;
}

// As many officers whose records repeat as a game's do, coded with back-references.
const Fixture &shapedFixture()
{
    // Initialised before data, which codes these blocks and then checks its own decoding against
    // them.
    static const BlockList blocks = shapedBlocks();
    static const Fixture data("shaped", shapedArchive(blocks), blocks);
    return data;
}

void decodeLS11(benchmark::State &state, const Fixture *fixture, clsLS11::Speed speed)
{
    // Made outside the loop, so that setting up the codec is not timed.
    clsLS11 codec(speed);
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.DecodeLS11(fixture->archive));
    state.SetBytesProcessed(state.iterations() * fixture->decoded.size());
}

void encodeLS11(benchmark::State &state, const Fixture *fixture, clsLS11::Speed speed)
{
    clsLS11 codec(speed);
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.EncodeLS11(fixture->blocks));
    // Counts the decoded bytes put in rather than the archive bytes that come out, so the rate
    // compares with those of decoding and inflating.
    state.SetBytesProcessed(state.iterations() * fixture->decoded.size());
}

void zlibInflate(benchmark::State &state, const Fixture *fixture)
{
    // One buffer serves every round, so its allocation is not timed.
    QByteArray out(fixture->decoded.size(), Qt::Uninitialized);
    for (auto _ : state) {
        // uncompress() overwrites size with the length it produced, so the capacity is set anew
        // each round.
        uLongf size = out.size();
        const int result = uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
            reinterpret_cast<const Bytef *>(fixture->deflated.constData()),
            fixture->deflated.size());
        // The reporter leaves out a run with an error, so a failure here also drops the ratios
        // against this inflate.
        if (result != Z_OK || size != uLongf(out.size()))
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * fixture->decoded.size());
}

// A target of 0: the figure is reported as it is.
void printThroughput(const MedianReporter &reporter, const char *what, const std::string &name,
    const std::string &against, double target)
{
    // Throughput against inflate: inflate's time over ours.
    const std::optional<double> ratio = reporter.ratio(against, name);
    if (!ratio)
        return;
    // If inflate takes 10 ms and decoding 4 ms, the ratio is 2.5 and meets a target of 2.
    if (target > 0) {
        std::printf("%-44s %6.2fx zlib inflate (target %.0fx: %s)\n", what, *ratio, target,
            *ratio >= target ? "met" : "not met");
    } else {
        std::printf("%-44s %6.2fx zlib inflate (no target)\n", what, *ratio);
    }
}

// The benchmarks keep a pointer to the fixture and run later, so it must outlive the run, as the
// static ones do. The /reference variants are timed for the table but enter no ratio.
void registerBenchmarks(const Fixture &fixture)
{
    const std::string name = fixture.name;
    benchmark::RegisterBenchmark(
        ("DecodeLS11/" + name).c_str(), decodeLS11, &fixture, clsLS11::Speed::Fast);
    benchmark::RegisterBenchmark(("DecodeLS11/" + name + "/reference").c_str(), decodeLS11,
        &fixture, clsLS11::Speed::ReferenceOnly);
    benchmark::RegisterBenchmark(
        ("EncodeLS11/" + name).c_str(), encodeLS11, &fixture, clsLS11::Speed::Fast);
    benchmark::RegisterBenchmark(("EncodeLS11/" + name + "/reference").c_str(), encodeLS11,
        &fixture, clsLS11::Speed::ReferenceOnly);
    benchmark::RegisterBenchmark(("zlib inflate/" + name).c_str(), zlibInflate, &fixture);
}

void printSizes(const Fixture &fixture)
{
    std::printf("%-7s archive %lld bytes, decoded %lld bytes, deflated %lld bytes\n", fixture.name,
        static_cast<long long>(fixture.archive.size()),
        static_cast<long long>(fixture.decoded.size()),
        static_cast<long long>(fixture.deflated.size()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const Fixture &random = randomFixture();
    const Fixture &shaped = shapedFixture();
    printSizes(random);
    printSizes(shaped);
    registerBenchmarks(random);
    registerBenchmarks(shaped);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A name the reporter does not hold, through a filter or a mismatch, prints no line instead of
    // failing.
    printThroughput(
        reporter, "Decode throughput, random", "DecodeLS11/random", "zlib inflate/random", 2);
    printThroughput(
        reporter, "Encode throughput, random", "EncodeLS11/random", "zlib inflate/random", 3);
    printThroughput(
        reporter, "Decode throughput, shaped", "DecodeLS11/shaped", "zlib inflate/shaped", 0);
    printThroughput(
        reporter, "Encode throughput, shaped", "EncodeLS11/shaped", "zlib inflate/shaped", 0);
    benchmark::Shutdown();
    return 0;
}
