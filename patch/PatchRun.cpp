#include "PatchRun.h"

QString statusWord(PatchStatus status)
{
    switch (status) {
    case PatchStatus::Apply:
        return QStringLiteral("適用");
    case PatchStatus::Applied:
        return QStringLiteral("適用済み");
    case PatchStatus::Conflict:
        return QStringLiteral("競合");
    case PatchStatus::NotFound:
        return QStringLiteral("見つからない");
    }
    return {};
}

PatchRunResult runPatches(
    const QList<ScenarioData> &, const QList<Patch> &, const PatchRunOptions &)
{
    return {};
}

QString cellLine(const QList<Patch> &, const PatchRunOptions &, const PatchRunResult &, qsizetype,
    qsizetype, qsizetype)
{
    return {};
}

QString officerLine(const QList<Patch> &, const PatchRunResult &, qsizetype, qsizetype)
{
    return {};
}

Rejects rejectsOf(const QList<Patch> &, const PatchRunOptions &, const PatchRunResult &)
{
    return {};
}

QList<CsvRow> rejectsRows(const Rejects &)
{
    return {};
}

QByteArray writeRejects(const Rejects &rejects)
{
    return writeCsv(rejectsRows(rejects));
}
