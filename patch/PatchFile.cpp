#include "PatchFile.h"

int patchVersionOf(const QString &)
{
    return 0;
}

TableKind tableKindOf(const CsvTable &)
{
    return TableKind::Other;
}

bool isPatchHeader(const CsvRow &)
{
    return false;
}

CsvRow patchFileHeader()
{
    return {};
}

CsvRow rejectsHeader()
{
    return {};
}

std::variant<Patch, PatchReadFailure> readPatch(const QByteArray &, const QString &)
{
    return PatchReadFailure {};
}

std::variant<Patch, PatchReadFailure> readPatch(const CsvTable &, const QString &)
{
    return PatchReadFailure {};
}

QList<CsvRow> patchRows(const Patch &)
{
    return {};
}

QByteArray writePatch(const Patch &patch)
{
    return writeCsv(patchRows(patch));
}
